// Built twice: with this tree's code into each writer oracle target, and
// with the earlier revision's code (its headers found first) into
// tonbo_earlier. Only the draw code of fuzz_support.h is this tree's on
// both sides.
#include "fuzz/earlier_writers.h"

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "formats/als.h"
#include "formats/jsky.h"
#include "formats/mozio.h"
#include "fuzz/fuzz_support.h"

namespace tonbo::fuzz_support {

void DrawAndWrite(int writer, std::span<const uint8_t> data, std::span<const uint8_t>& stream,
                  std::span<const uint8_t>& output) {
  static MelodyStream s;  // kept from run to run
  static OutputBuffer out(kBufferCapacity + 64);
  FuzzedDataProvider f(data.data(), data.size());
  ConversionState st;
  ExportSettings es;
  if (writer == kAlsWriter) {
    DrawAlsWriterInput(f, st, es, s);
    WriteAls(st, es, s, out);
  } else if (writer == kJskyWriter) {
    DrawJskyWriterInput(f, st, es, s);
    WriteJsky(st, es, s, out);
  } else {
    DrawMozioWriterInput(f, st, es, s);
    WriteMozio(st, es, s, out);
  }
  stream = s.view();
  output = out.view();
}

}  // namespace tonbo::fuzz_support
