// The MOZIO writer against a copy of its earlier code: the same bytes from
// the same stream, state and settings.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

#include "formats/mozio.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/oracle/mozio.inc"

using namespace tonbo;
using namespace tonbo::fuzz_support;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  ConversionState state;
  ExportSettings settings;
  static MelodyStream stream;  // kept from run to run
  DrawMozioWriterInput(fdp, state, settings, stream);

  static OutputBuffer out(kBufferCapacity + 64), before(kBufferCapacity + 64);
  WriteMozio(state, settings, stream, out);
  oracle::WriteMozio(state, settings, stream, before);
  CheckSameBytes(out, before);
  return 0;
}
