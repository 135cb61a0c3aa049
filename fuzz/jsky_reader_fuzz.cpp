// ReadJsky on arbitrary bytes, with arbitrary cut settings.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/conversion_state.h"
#include "core/stream_items.h"
#include "formats/jsky.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tonbo;
  ConversionState state;
  std::span<const uint8_t> in(data, size);
  if (size >= 2) {
    state.ShortNoteCut = data[0] & 0x7F;
    state.LowNoteCut = data[1] & 0x7F;
  }
  MelodyStream out;
  ReadJsky(state, in, out);
  if (out.length() < 2 || out.length() > kBufferCapacity) std::abort();
  if (state.TrackCount < 0) std::abort();
  for (int t = 0; t < kTrackTables; ++t) {
    const int lo = state.MinPitch[std::size_t(t)], hi = state.MaxPitch[std::size_t(t)];
    if ((lo == 0) != (hi == 0) || lo > hi || (lo != 0 && (lo < 2 || hi > 127))) std::abort();
  }
  // Every item the reader wrote is whole, and it writes no pitch 1.
  ForEachItem(out.view(), [](int, const StreamItem& it) {
    if (it.kind == ItemKind::Note && (it.code == 1 || it.code > 127)) std::abort();
  });
  return 0;
}
