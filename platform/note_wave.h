#pragma once
// The editor's note samples as WAVE files: PCM, one channel, 16 bits, a
// whole number of periods (close to 20) of a sine at the note's
// equal-tempered frequency, so that a loop of it gives a steady tone
// without a click. They are made at the rate the sound is played at: at
// 11025 samples per second the top notes would lie above half the rate and
// sound several semitones flat, and a loop of whole samples could not hold
// their periods closely.
//
// The build writes the 60 samples at kNoteSampleRate into the program
// (platform/note_samples.h); an output of another rate makes its own.

#include <cstdint>
#include <vector>

namespace tonbo {

inline constexpr int kNoteSampleRate = 48000;

// How many periods in how many samples a note's loop holds at `rate`: the
// number of periods nearest to 20 whose loop of whole samples keeps the
// pitch within half a cent.
struct NoteLoop {
  int periods = 0;
  int samples = 0;
};
NoteLoop ChooseNoteLoop(double frequency, int rate);

double EqualTemperedFrequency(int pitch);

// The complete RIFF WAVE file of `pitch`'s sample at `rate`.
std::vector<uint8_t> MakeNoteWave(int pitch, int rate = kNoteSampleRate);

}  // namespace tonbo
