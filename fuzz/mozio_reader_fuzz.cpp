// ReadMozio on arbitrary bytes, with the detail settings drawn from the
// first two bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/stream_items.h"
#include "formats/mozio.h"

using namespace tonbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ConversionState state;
  std::span<const uint8_t> in(data, size);
  if (size >= 2) {
    state.LowNoteCut = int8_t(data[0]);
    state.ShortNoteCut = int8_t(data[1]) * 8;
  }
  static MelodyStream out;  // kept from run to run
  ReadMozio(state, in, out);
  if (out.length() > kBufferCapacity || out.length() < 2) std::abort();
  if (state.TrackCount < 0) std::abort();
  for (int t = 0; t < kTrackTables && t < state.TrackCount; ++t) {
    if (std::size_t(state.TrackOffset[std::size_t(t)]) > out.length()) std::abort();
    const int lo = state.MinPitch[std::size_t(t)], hi = state.MaxPitch[std::size_t(t)];
    if ((lo != 0 || hi != 0) && (lo < 2 || hi > 127 || lo > hi)) std::abort();
  }
  // Every item the reader wrote is a rest or a kept note.
  ForEachItem(out.view(), [](int, const StreamItem& it) {
    if (it.kind == ItemKind::Control || (it.kind == ItemKind::Note && it.code < 2)) std::abort();
  });
  return 0;
}
