// ReadCmd on arbitrary bytes, with and without the detail-setting cuts.
#include <cstddef>
#include <cstdint>

#include "formats/cmd.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return tonbo::fuzz_support::FuzzOneTrackReader(tonbo::ReadCmd, data, size);
}
