// The Pana-melody reader against a copy of its earlier code: the same
// stream and facts from the same bytes and cuts (signed, from the first two
// bytes).
#include <cstddef>
#include <cstdint>

#include "formats/pana_melody.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/oracle/pana_melody.inc"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tonbo;
  static ConversionState a, b;  // kept from run to run, as the streams
  static MelodyStream x, y;
  a = ConversionState{};
  if (size >= 2) {
    a.ShortNoteCut = int8_t(data[0]) * 4;
    a.LowNoteCut = int8_t(data[1]);
  }
  b = a;
  const std::span<const uint8_t> in(data, size);
  ReadPmd(a, in, x);
  oracle::ReadPmd(b, in, y);
  fuzz_support::CheckSameBytes(x, y);
  fuzz_support::CheckSameState(a, b);
  return 0;
}
