#include "core/stream_builder.h"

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
  while (pendingRest_ > 0 && Fits(3)) {
    const uint64_t part = pendingRest_ > 65535 ? 65535 : pendingRest_;
    out_.Put(0);
    out_.Put16(uint16_t(part));
    pendingRest_ -= part;
  }
  pendingRest_ = 0;
}

void StreamBuilder::NoteLeadingRest(bool firstTrack) {
  if (firstTrack || pendingRest_ < uint64_t(state_.LeadingRest))
    state_.LeadingRest = pendingRest_ > 0x7FFFFFFF ? 0x7FFFFFFF : int(pendingRest_);
}

void StreamBuilder::PutLongNote(int pitch, uint64_t duration) {
  while (duration > 65535) {
    if (!Fits(3)) return;
    out_.Put(uint8_t(pitch));
    out_.Put16(0xFFFF);
    duration -= 65535;
    pitch = 0;
  }
  if (!Fits(3)) return;
  out_.Put(uint8_t(pitch));
  out_.Put16(uint16_t(duration));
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
