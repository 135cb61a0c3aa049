// The J-SKY writer against a copy of its earlier code: the same bytes from
// the same stream, state and settings, drawn as jsky_writer_fuzz draws them.
#include <cstdint>

#include "formats/jsky.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/oracle/jsky.inc"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tonbo;
  return fuzz_support::CompareWithEarlierWriter(data, size, fuzz_support::DrawJskyWriterInput, WriteJsky,
                                                oracle::WriteJsky);
}
