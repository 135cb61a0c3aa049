// WriteJsky on arbitrary streams with arbitrary settings and state fields.
// The rewinds of the triplet groups always end, and the file always keeps
// room for its closing SI.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/conversion_state.h"
#include "formats/jsky.h"
#include "fuzz/fuzz_support.h"

using namespace tonbo;
using namespace tonbo::fuzz_support;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  ConversionState state;
  ExportSettings settings;
  static MelodyStream stream;  // kept from run to run
  DrawJskyWriterInput(fdp, state, settings, stream);

  // More room than the converter gives: the writer must never want it.
  static OutputBuffer out(kBufferCapacity + 64);
  WriteJsky(state, settings, stream, out);
  const auto v = out.view();
  if (v.size() > kBufferCapacity || v.size() < 6 || v.back() != 0x0F) std::abort();
  return 0;
}
