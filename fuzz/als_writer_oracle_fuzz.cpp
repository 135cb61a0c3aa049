// The ALS writer against a copy of its earlier code: the same bytes from
// the same stream, state and settings, drawn as als_writer_fuzz draws them.
#include <cstdint>

#include "formats/als.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/oracle/als.inc"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tonbo;
  return fuzz_support::CompareWithEarlierWriter(data, size, fuzz_support::DrawAlsWriterInput, WriteAls,
                                                oracle::WriteAls);
}
