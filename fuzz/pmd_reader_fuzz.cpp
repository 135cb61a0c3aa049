// ReadPmd on arbitrary bytes, with arbitrary cut settings.
#include <cstddef>
#include <cstdint>

#include "formats/pmd.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return tonbo::fuzz_support::FuzzReaderWithCuts(tonbo::ReadPmd, data, size);
}
