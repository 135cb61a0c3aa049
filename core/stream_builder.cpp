#include "core/stream_builder.h"

#include <algorithm>
#include <array>
#include <span>

namespace tonbo {

StreamBuilder::StreamBuilder(ConversionState& state, MelodyStream& out) : state_(state), out_(out) {
  ResetConversionState(state_);
  out_.Clear();
  out_.Put16(120);
  state_.TrackOffset[0] = 2;
}

void StreamBuilder::SetTempo(int t) {
  state_.Tempo = t;
  out_.Set16(0, uint16_t(t));
}

void StreamBuilder::FlushRest() {
  // A full stream takes no more items: what does not fit is dropped at once,
  // however long the rest (a loop per 65535 ticks could run for ages).
  const uint64_t rest = pendingRest_;
  pendingRest_ = 0;
  if (rest > 65535 && !PutWholeRests(rest / 65535)) return;
  const uint64_t last = rest > 65535 ? rest % 65535 : rest;
  if (last > 0 && Fits(3)) out_.Put3(0, uint8_t(last >> 8), uint8_t(last));
}

void StreamBuilder::NoteLeadingRest(bool firstTrack) {
  if (firstTrack || pendingRest_ < uint64_t(state_.LeadingRest))
    state_.LeadingRest = pendingRest_ > 0x7FFFFFFF ? 0x7FFFFFFF : int(pendingRest_);
}

void StreamBuilder::PutLongNote(int pitch, uint64_t duration) {
  if (duration > 65535) {
    // The note's first 65535 ticks, then rest items for the time past them.
    if (!Fits(3)) return;
    out_.Put3(uint8_t(pitch), 0xFF, 0xFF);
    duration -= 65535;
    pitch = 0;
    const uint64_t whole = (duration - 1) / 65535;  // the items before the last
    if (!PutWholeRests(whole)) return;
    duration -= whole * 65535;
  }
  if (!Fits(3)) return;
  out_.Put3(uint8_t(pitch), uint8_t(duration >> 8), uint8_t(duration));
}

bool StreamBuilder::PutWholeRests(uint64_t count) {
  // Rest items of 65535 ticks, to be copied in blocks.
  static constexpr std::size_t kBlockItems = 64;
  static constexpr auto kBlock = [] {
    std::array<uint8_t, kBlockItems * 3> b{};
    for (std::size_t i = 0; i < b.size(); i += 3) b[i + 1] = b[i + 2] = 0xFF;
    return b;
  }();
  while (count > 0) {
    const std::size_t room = (out_.capacity() - out_.length()) / 3;
    if (room == 0) return false;
    const std::size_t n = std::size_t(std::min<uint64_t>({count, room, kBlockItems}));
    out_.PutBytes(std::span<const uint8_t>(kBlock).first(n * 3));
    count -= n;
  }
  return true;
}

void StreamBuilder::PutControl(uint8_t code, uint8_t value) {
  if (!Fits(2)) return;
  out_.Put(code);
  out_.Put(value);
}

void StreamBuilder::BeginTrack(int trackIndex) {
  FlushRest();
  out_.Put(0xFF);
  RecordTrackOffset(trackIndex);
}

void StreamBuilder::RecordTrackOffset(int trackIndex) {
  if (trackIndex >= 0 && trackIndex < kTrackTables) state_.TrackOffset[trackIndex] = int(out_.length());
}

void StreamBuilder::Finish(int trackCount) {
  FlushRest();
  state_.TrackCount = trackCount;
}

}  // namespace tonbo
