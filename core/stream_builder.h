#pragma once
// The reader rules every reader shares: the tempo bytes, pending rest time
// flushed as rest items of at most 65535 ticks, kept notes folded into the
// track's key range, the leading rest, and 0xFF between tracks.
//
// A reader owns its format's details (what it counts, where it stops); this
// class only writes the stream and the facts that every reader writes alike.

#include <cstdint>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

// The facts of one track kept in locals while its stream is written: every
// write to the stream may change the state as far as the compiler knows, so
// the state's own fields would be read back after each item. Store puts
// them into the state.
struct TrackFacts {
  explicit TrackFacts(const ConversionState& state) : lowCut(state.LowNoteCut), shortCut(state.ShortNoteCut) {}

  // The detail cut (IsKeptNote): a kept note's pitch comes back clamped to
  // 2..127 and folded into the range; a cut note gives 0.
  int Keep(int pitch, long duration) {
    if (!(pitch > lowCut && duration > shortCut)) return 0;
    pitch = ClampPitch(pitch);
    Fold(pitch);
    return pitch;
  }
  // A kept pitch (2..127) into the range.
  void Fold(int pitch) {
    lo = lo == 0 || pitch < lo ? pitch : lo;
    hi = pitch > hi ? pitch : hi;
  }
  // Adds the notes counted and the range to the 0-based track's facts
  // (tracks from 16 on are not recorded) and starts afresh.
  void Store(ConversionState& state, int track) {
    if (track >= 0 && track < kTrackTables) state.NoteCount[std::size_t(track)] += noteCount;
    if (lo != 0) FoldPitch(state, track, lo), FoldPitch(state, track, hi);
    noteCount = lo = hi = 0;
  }

  long lowCut, shortCut;
  int noteCount = 0, lo = 0, hi = 0;
};

class StreamBuilder {
 public:
  // Calls ResetConversionState, writes tempo 120 and sets TrackOffset[0] = 2.
  StreamBuilder(ConversionState& state, MelodyStream& out);

  ConversionState& state() { return state_; }
  std::size_t offset() const { return out_.length(); }

  // Tempo t as ConversionState.Tempo and stream bytes 0-1.
  void SetTempo(int t);
  // Only the stream bytes 0-1.
  void SetTempoBytes(uint16_t t) { out_.Set16(0, t); }

  // Adds rest time to the pending rest.
  void AddRest(uint64_t ticks) { pendingRest_ += ticks; }
  uint64_t pendingRest() const { return pendingRest_; }
  // Writes the pending rest as rest items of at most 65535 ticks. Items are
  // written whole or not at all: at a full stream the rest is dropped.
  void FlushRest();

  // The leading-rest rule for the first kept note of a track: LeadingRest
  // becomes the pending rest when this is the first track or it is shorter.
  void NoteLeadingRest(bool firstTrack);

  // The detail cut on a note of 0-based track `trackIndex`: a kept note's
  // pitch comes back clamped to 2..127 and folded into the track's key
  // range; a cut note gives 0 (the caller makes it rest time or a rest item).
  int KeepNote(int trackIndex, int pitch, long duration) {
    if (!IsKeptNote(state_, pitch, duration)) return 0;
    pitch = ClampPitch(pitch);
    FoldPitch(state_, trackIndex, pitch);
    return pitch;
  }

  // A note after the pending rest: the track's first note (firstNote, which
  // this clears) settles the leading rest, then the pending rest is flushed
  // and the note written, capped at 65535 ticks.
  void PutNoteAfterRest(int pitch, uint64_t duration, bool& firstNote, bool firstTrack) {
    if (firstNote) {
      NoteLeadingRest(firstTrack);
      firstNote = false;
    }
    if (pendingRest_ > 0) FlushRest();
    PutNoteCapped(pitch, duration);
  }

  // A note item; durations above 65535 either continue as rest time
  // (split) or are capped, as the reader's format says.
  void PutNoteSplit(int pitch, uint64_t duration) {
    if (duration <= 65535 && Fits(3)) {  // the usual case, inline
      out_.Put3(uint8_t(pitch), uint8_t(duration >> 8), uint8_t(duration));
      return;
    }
    PutLongNote(pitch, duration);
  }
  void PutNoteCapped(int pitch, uint64_t duration) {
    if (!Fits(3)) return;
    const uint16_t d = duration > 65535 ? 0xFFFF : uint16_t(duration);
    out_.Put3(uint8_t(pitch), uint8_t(d >> 8), uint8_t(d));
  }
  void PutControl(uint8_t code, uint8_t value);
  void PutByte(uint8_t b) { out_.Put(b); }

  // Flushes the pending rest, writes 0xFF and records the track's offset for
  // the 0-based track index (when below 16).
  void BeginTrack(int trackIndex);
  void RecordTrackOffset(int trackIndex);

  // Flushes the pending rest; TrackCount = trackCount.
  void Finish(int trackCount);

 private:
  void PutLongNote(int pitch, uint64_t duration);
  // `count` rest items of 65535 ticks, as many as fit (whole items only);
  // true when all did. Long rests and notes fill a stream with thousands of
  // them, so they go in blocks rather than one by one.
  bool PutWholeRests(uint64_t count);

  // Items are written whole or not at all: a full stream never ends in a
  // cut-off item, and long rests stop splitting once nothing more fits.
  bool Fits(std::size_t n) const { return out_.capacity() - out_.length() >= n; }

  ConversionState& state_;
  MelodyStream& out_;
  uint64_t pendingRest_ = 0;
};

}  // namespace tonbo
