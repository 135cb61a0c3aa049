// The MOZIO writer against a copy of its earlier code: the same bytes from
// the same stream, state and settings.
#include <cstdint>

#include "formats/mozio.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/oracle/mozio.inc"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tonbo;
  return fuzz_support::CompareWithEarlierWriter(data, size, fuzz_support::DrawMozioWriterInput, WriteMozio,
                                                oracle::WriteMozio);
}
