// The MOZIO writer against its code at an earlier revision (see
// earlier_writers.h): the same bytes from the same stream, state and
// settings.
#include <cstdint>

#include "fuzz/earlier_writers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return tonbo::fuzz_support::CompareWithEarlier(tonbo::fuzz_support::kMozioWriter, data, size);
}
