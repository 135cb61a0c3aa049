// The J-SKY writer against a copy of its earlier code: the same bytes from
// the same stream, state and settings, drawn as jsky_writer_fuzz draws them.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string_view>

#include "formats/jsky.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/oracle/jsky.inc"

using namespace tonbo;
using namespace tonbo::fuzz_support;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  ConversionState state;
  ExportSettings settings;
  static MelodyStream stream;  // kept from run to run
  DrawJskyWriterInput(fdp, state, settings, stream);

  static OutputBuffer out(kBufferCapacity + 64), before(kBufferCapacity + 64);
  WriteJsky(state, settings, stream, out);
  oracle::WriteJsky(state, settings, stream, before);
  CheckSameBytes(out, before);
  return 0;
}
