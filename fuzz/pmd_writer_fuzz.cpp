// WritePmd on arbitrary streams with arbitrary settings and state fields.
// The file always keeps room for its closing nibble, the instrument blocks
// and the trailer.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

#include "core/conversion_state.h"
#include "formats/pmd.h"
#include "fuzz/fuzz_support.h"

using namespace tonbo;
using namespace tonbo::fuzz_support;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  ConversionState state;
  ExportSettings settings;
  DrawGridWriterFields(fdp, state, settings);
  settings.Instrument = fdp.ConsumeIntegral<int>();
  static MelodyStream stream;  // kept from run to run
  FillGridStream(fdp, stream);

  // More room than the converter gives: the writer must never want it.
  static OutputBuffer out(kBufferCapacity + 64);
  WritePmd(state, settings, stream, out);
  const auto v = out.view();
  if (v.size() > kBufferCapacity || v.size() < 15) std::abort();
  // "ML", the length of the rest, the trailer: nothing was dropped.
  if (v[0] != 0x4D || v[1] != 0x4C) std::abort();
  if (v[2] != uint8_t(v.size() - 4) || v[3] != uint8_t((v.size() - 4) >> 8)) std::abort();
  if (v[v.size() - 3] != 0x80 || v[v.size() - 2] != 0x01 || v[v.size() - 1] != 0x00) std::abort();
  return 0;
}
