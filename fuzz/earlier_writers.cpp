// Built twice: with this tree's code into each differential target, and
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
namespace {

void DrawAndWrite(DrawWriterInputFn draw, WriteFn write, std::span<const uint8_t> data,
                  std::span<const uint8_t>& stream, std::span<const uint8_t>& output) {
  static MelodyStream s;  // kept from run to run
  static OutputBuffer out(kBufferCapacity + 64);
  FuzzedDataProvider f(data.data(), data.size());
  ConversionState st;
  ExportSettings es;
  draw(f, st, es, s);
  write(st, es, s, out);
  stream = s.view();
  output = out.view();
}

}  // namespace

void DrawAndWriteAls(std::span<const uint8_t> data, std::span<const uint8_t>& stream,
                     std::span<const uint8_t>& output) {
  DrawAndWrite(DrawAlsWriterInput, WriteAls, data, stream, output);
}

void DrawAndWriteJsky(std::span<const uint8_t> data, std::span<const uint8_t>& stream,
                      std::span<const uint8_t>& output) {
  DrawAndWrite(DrawJskyWriterInput, WriteJsky, data, stream, output);
}

void DrawAndWriteMozio(std::span<const uint8_t> data, std::span<const uint8_t>& stream,
                       std::span<const uint8_t>& output) {
  DrawAndWrite(DrawMozioWriterInput, WriteMozio, data, stream, output);
}

}  // namespace tonbo::fuzz_support
