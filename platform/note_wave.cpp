/*
 * Builds a loopable sine for a note as a WAVE file in memory. The pitch gives a frequency,
 * ChooseNoteLoop fits whole periods of it into whole samples, and MakeNoteWave writes the 44-byte
 * header and the samples.
 */
#include "platform/note_wave.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tonbo {
namespace {

// Nearly full scale, as the samples always were (126 of 128 steps).
constexpr double kAmplitude = 32767.0 * 126.0 / 128.0;
constexpr double kToleranceCents = 0.5;

// Low byte first on any machine; `bytes` is at most 4, the width of `v`.
void PutLE(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

double EqualTemperedFrequency(int pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

NoteLoop ChooseNoteLoop(double frequency, int rate) {
  NoteLoop best;
  double bestCents = 0;
  for (int k = 1; k <= 200; ++k) {
    const int n = int(std::lround(k * double(rate) / frequency));
    if (n < 2 * k) continue;  // fewer than two samples a period cannot hold the tone
    const double cents = 1200.0 * std::log2(double(k) * rate / n / frequency);
    if (std::fabs(cents) > kToleranceCents) continue;
    // Equal distances, such as 19 and 21 periods, go to the smaller pitch error.
    const bool better = best.samples == 0 || std::abs(k - 20) < std::abs(best.periods - 20) ||
                        (std::abs(k - 20) == std::abs(best.periods - 20) && std::fabs(cents) < bestCents);
    if (better) {
      best = {k, n};
      bestCents = std::fabs(cents);
    }
  }
  return best;
}

std::vector<uint8_t> MakeNoteWave(int pitch, int rate) {
  const NoteLoop loop = ChooseNoteLoop(EqualTemperedFrequency(pitch), rate);
  const uint32_t n = uint32_t(loop.samples);
  const uint32_t bytes = 2 * n;
  std::vector<uint8_t> w(44 + bytes, 0);
  uint8_t* h = w.data();
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 + bytes - 8.
  PutLE(h + 4, 36 + bytes, 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLE(h + 16, 16, 4);
  PutLE(h + 20, 1, 2);                   // PCM
  PutLE(h + 22, 1, 2);                   // one channel
  PutLE(h + 24, uint32_t(rate), 4);      // samples per second
  PutLE(h + 28, uint32_t(2 * rate), 4);  // bytes per second
  PutLE(h + 32, 2, 2);                   // block align
  PutLE(h + 34, 16, 2);                  // bits per sample
  std::memcpy(h + 36, "data", 4);
  PutLE(h + 40, bytes, 4);
  for (uint32_t i = 0; i < n; ++i) {
    // Sample n would equal sample 0, which is why the loop joins without a step.
    const double x = std::sin(2.0 * M_PI * double(loop.periods) * i / n);
    PutLE(h + 44 + 2 * i, uint32_t(uint16_t(int16_t(std::lround(kAmplitude * x)))), 2);
  }
  return w;
}

}  // namespace tonbo
