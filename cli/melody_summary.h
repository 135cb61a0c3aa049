#pragma once
// What a melody stream holds, track by track: notes, range, length. Shared
// by tonbo info and by the comparison of what a conversion read with what
// it wrote.

#include <cstdint>
#include <string>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo::cli {

struct NoteAt {
  uint64_t start = 0;  // ticks from the track's start
  int pitch = 0;
};

struct TrackSummary {
  uint64_t ticks = 0;         // notes and rests
  std::vector<NoteAt> notes;  // in order
  int low = 0, high = 0;      // 0: no notes
  int noteCount() const { return int(notes.size()); }
};

struct MelodySummary {
  std::vector<TrackSummary> tracks;
  int tempo = 0;  // the stream's: quarter notes of quarterTicks ticks a minute
  int quarterTicks = 0;
  int wholeNoteTicks = 0;  // ConversionState.WholeNoteTicks: the note lengths' whole note
  int bpm = 0;             // ConversionState.Tempo: quarter notes a minute, as the settings see it
  double Seconds(uint64_t ticks) const;
  double LengthSeconds() const;  // the longest track's
  int NoteCount() const;         // of every track
};

// The tracks as consumers split them: a 0xFF that is the stream's last byte
// starts no further track.
MelodySummary Summarise(const MelodyStream& stream, const ConversionState& state);

// "C#4 (61)".
std::string PitchName(int pitch);
// "m:ss.s", rounded to the tenth.
std::string Duration(double seconds);
// `x` (never negative) to the nearest whole number, halves up, as
// std::round gives it: without the maths library, which tonbo would
// otherwise load at every start for this alone (a tenth of its start-up).
double Rounded(double x);

}  // namespace tonbo::cli
