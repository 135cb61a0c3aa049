// The i-melody reader on arbitrary bytes: the stream stays within its
// capacity, the per-track facts stay consistent, and every read ends.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "formats/mld_reader.h"

using namespace tonbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first two bytes choose the detail cuts half of the time.
  ConversionState state;
  std::span<const uint8_t> in(data, size);
  if (size >= 2 && (data[0] & 0x80)) {
    state.LowNoteCut = data[0] & 0x7F;
    state.ShortNoteCut = data[1];
    in = in.subspan(2);
  }
  static MelodyStream stream;  // kept from run to run
  ReadMld(state, in, stream);

  if (stream.length() < 2 || stream.length() > kBufferCapacity) std::abort();
  if (state.TrackCount < 0) std::abort();
  if (state.WholeNoteTicks != 4 * state.QuarterTicks || state.QuarterTicks < 6) std::abort();
  for (int t = 0; t < kTrackTables; ++t) {
    const int lo = state.MinPitch[t], hi = state.MaxPitch[t];
    if ((lo == 0) != (hi == 0)) std::abort();
    if (lo != 0 && (lo < 2 || hi > 127 || lo > hi)) std::abort();
    if (state.TrackOffset[t] < 0 || std::size_t(state.TrackOffset[t]) > stream.length()) std::abort();
  }
  return 0;
}
