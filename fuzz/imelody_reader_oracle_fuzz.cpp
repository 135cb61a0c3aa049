// The i-melody reader against a copy of its earlier code: the same stream,
// facts and later constructs from the same bytes; the cuts (signed) from the
// first two bytes half of the time.
#include <cstddef>
#include <cstdint>

#include "formats/imelody_reader.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/oracle/imelody_reader.inc"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tonbo;
  static ConversionState a, b;  // kept from run to run, as the streams
  static MelodyStream x, y;
  a = ConversionState{};
  std::span<const uint8_t> in(data, size);
  if (size >= 2 && (data[0] & 0x80)) {
    a.LowNoteCut = int8_t(data[0] << 1) / 2;
    a.ShortNoteCut = int8_t(data[1]) * 2;
    in = in.subspan(2);
  }
  b = a;
  const unsigned later = ReadMldNoting(a, in, x);
  if (later != oracle::ReadMldNoting(b, in, y)) std::abort();
  fuzz_support::CheckSameBytes(x, y);
  fuzz_support::CheckSameState(a, b);
  return 0;
}
