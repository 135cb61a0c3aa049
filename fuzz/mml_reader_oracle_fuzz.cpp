// The MML reader against a copy of its earlier code: the same stream and
// facts from the same text, with cuts (signed) from the last two bytes.
#include <cstddef>
#include <cstdint>

#include "core/mml_reader.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/oracle/mml_reader.inc"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tonbo;
  static ConversionState a, b;  // kept from run to run, as the streams
  static MelodyStream x, y;
  a = ConversionState{};
  if (size >= 2) {
    a.ShortNoteCut = int8_t(data[size - 1]) * 8;
    a.LowNoteCut = int8_t(data[size - 2]);
  }
  b = a;
  const std::span<const uint8_t> in(data, size);
  ReadMml(a, in, x);
  oracle::ReadMml(b, in, y);
  fuzz_support::CheckSameBytes(x, y);
  fuzz_support::CheckSameState(a, b);
  return 0;
}
