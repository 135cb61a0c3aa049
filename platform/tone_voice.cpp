/*
 * Plays one looped sample at a time, resampled to the output rate and added to a stereo buffer.
 * Load fills a slot and publishes it; Play and Stop post a command in one atomic word, which Mix
 * reads at the start of a block, so a command replaced before then is never heard. Mix changes
 * tones at the old one's next zero crossing, or after a fade when none comes in time. NoteSounds
 * maps pitches to loaded handles on top of this.
 */
#include "platform/tone_voice.h"

#include <algorithm>
#include <cmath>

#include "platform/note_samples.h"
#include "platform/wave_file.h"

namespace tonbo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The modified Bessel function I0, by its power series, for the Kaiser window. Each term comes
// from the one before; at x = 6 they run 1, 9, 20.25, 20.25 and then shrink, so the fixed count is
// ample.
double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

}  // namespace

ToneVoice::ToneVoice(int rate, float gain)
    : rate_(rate > 0 ? rate : 48000),
      gain_(gain),
      kernel_(std::size_t((kPhases + 1) * kTaps)),
      maxWait_(rate_ / 100),      // a crossing must come within 10 ms
      fadeFrames_(rate_ / 500) {  // else a 2 ms fade
  // Kaiser-windowed sinc, cut off just below the lower of the note
  // samples' and the output's Nyquist frequencies.
  const double cutoff = 0.94 * std::min(1.0, double(rate_) / kNoteSampleRate);
  const double beta = 6.0, half = kTaps / 2;
  // One row more than there are phases, so that Sample can blend row p with row p + 1 for the last
  // phase too.
  for (int p = 0; p <= kPhases; ++p) {
    float* row = &kernel_[std::size_t(p * kTaps)];
    double sum = 0;
    for (int j = 0; j < kTaps; ++j) {
      const double x = (j - (kTaps / 2 - 1)) - double(p) / kPhases;
      const double s = x == 0 ? 1.0 : std::sin(kPi * cutoff * x) / (kPi * cutoff * x);
      const double r = x / half;
      const double w = r * r < 1 ? BesselI0(beta * std::sqrt(1 - r * r)) / BesselI0(beta) : 0.0;
      row[j] = float(s * w);
      sum += s * w;
    }
    // Each row sums to 1, so the level does not vary with the fractional position.
    for (int j = 0; j < kTaps; ++j) row[j] = float(row[j] / sum);
  }
}

int ToneVoice::Load(std::span<const uint8_t> wave, std::string* why) {
  const int n = loaded_.load(std::memory_order_relaxed);
  if (n >= kMaxSamples) {
    if (why) *why = "the tone voice holds no more samples";
    return -1;
  }
  std::optional<WaveData> data = ParseWave(wave, why);
  if (!data) return -1;
  Loop& loop = loops_[std::size_t(n)];
  const std::vector<float>& s = data->samples;
  const int length = int(s.size());
  loop.length = length;
  loop.step = double(data->format.rate) / rate_;
  loop.padded.resize(std::size_t(length + kTaps));
  // Wraps the loop's neighbours round both ends, so Sample can read kTaps values from any position
  // without a wrap test. Adding length corrects the negative remainders of the first entries.
  for (int m = 0; m < length + kTaps; ++m) {
    const int at = ((m - (kTaps / 2 - 1)) % length + length) % length;
    loop.padded[std::size_t(m)] = s[std::size_t(at)];
  }
  constexpr float kQuiet = 2.0f / 128;
  loop.startsAtZero = std::fabs(s[0]) <= kQuiet;
  loop.direction = 1;
  // The first clear move away from the first sample sets the direction; a flat loop keeps 1.
  for (float v : s)
    if (std::fabs(v - s[0]) > kQuiet) {
      loop.direction = v > s[0] ? 1.0f : -1.0f;
      break;
    }
  // Published last: Mix accepts only handles below this count, so it never reads a half-filled
  // loop.
  loaded_.store(n + 1, std::memory_order_release);
  return n;
}

void ToneVoice::Play(int handle) {
  const uint64_t serial = serial_.fetch_add(1, std::memory_order_relaxed) + 1;
  const uint64_t h = handle >= 0 && handle < kMaxSamples ? uint64_t(handle + 1) : 0;
  // The serial makes a repeated Play of the same handle a new command, and low bits of 0 mean
  // stop: serial 3 with handle 4 is 3 << 16 | 5.
  command_.store(serial << 16 | h, std::memory_order_release);
  Wake();
}

bool ToneVoice::Idle() const noexcept {
  return current_ < 0 && next_ == kNone && command_.load(std::memory_order_acquire) == seen_;
}

void ToneVoice::Stop() { Play(-1); }

float ToneVoice::Sample(const Loop& loop, double pos) const noexcept {
  const int i = int(pos);
  const double phase = (pos - i) * kPhases;
  const int p = std::min(int(phase), kPhases - 1);
  const float t = float(phase - p);
  const float* a = &kernel_[std::size_t(p * kTaps)];
  const float* b = a + kTaps;
  const float* x = &loop.padded[std::size_t(i)];
  float sa = 0, sb = 0;
  for (int j = 0; j < kTaps; ++j) {
    sa += a[j] * x[j];
    sb += b[j] * x[j];
  }
  return sa + t * (sb - sa);
}

void ToneVoice::Start(int handle, double pos, float polarity) noexcept {
  current_ = handle;
  const Loop& loop = loops_[std::size_t(handle)];
  pos_ = std::fmod(pos, double(loop.length));
  // A polarity of 1 asks for a rising start, so a loop that first falls is inverted.
  polarity_ = polarity * loop.direction;
  fadeIn_ = loop.startsAtZero ? -1 : 0;
  fadeOut_ = -1;
}

void ToneVoice::Mix(float* out, int frames) noexcept {
  const uint64_t command = command_.load(std::memory_order_acquire);
  if (command != seen_) {
    seen_ = command;
    const int h = int(command & 0xFFFF) - 1;
    next_ = h >= 0 && h < loaded_.load(std::memory_order_acquire) ? h : -1;
    waited_ = 0;
    // next_ is a handle, -1 for a stop still to be carried out, or kNone when nothing is pending;
    // a stop in silence has nothing to do.
    if (current_ < 0 && next_ < 0) next_ = kNone;
  }
  for (int f = 0; f < frames; ++f) {
    if (current_ < 0) {
      if (next_ == kNone) {
        last_ = 0;
        continue;
      }
      // From silence a tone starts at its own start, on a zero.
      Start(next_, 0, 1);
      next_ = kNone;
    }
    const Loop* loop = &loops_[std::size_t(current_)];
    float y = polarity_ * Sample(*loop, pos_);
    if (next_ != kNone) {
      const bool crossed = (last_ <= 0 && y > 0) || (last_ >= 0 && y < 0) || y == 0;
      if (crossed || fadeOut_ >= fadeFrames_) {
        // Hand over at the zero between the previous frame and this one:
        // the new tone starts there, in the direction the old one was going.
        const float span = last_ - y;
        // The part of a frame since the zero: last_ -0.2 and y 0.3 give 1 - 0.4 = 0.6, so the new
        // tone begins 0.6 of its step in.
        const double since = crossed && span != 0 ? 1.0 - double(last_ / span) : 0.0;
        const float polarity = crossed ? (last_ < 0 || y > 0 ? 1.0f : -1.0f) : 1.0f;
        if (next_ < 0) {
          current_ = -1;
          next_ = kNone;
          last_ = 0;
          continue;
        }
        Start(next_, since * loops_[std::size_t(next_)].step, polarity);
        next_ = kNone;
        loop = &loops_[std::size_t(current_)];
        y = polarity_ * Sample(*loop, pos_);
      } else if (++waited_ > maxWait_ && fadeOut_ < 0) {
        fadeOut_ = 0;  // a sample without zero crossings: fade it instead
      }
    }
    // Kept before fade and gain, so that crossings are looked for in the tone itself.
    last_ = y;
    float level = 1;
    if (fadeOut_ >= 0) {
      // Half a cosine from 1 down to 0: at 48000 Hz it passes 0.5 after 48 of its 96 frames.
      level = 0.5f * (1.0f + float(std::cos(kPi * std::min(fadeOut_, fadeFrames_) / fadeFrames_)));
      ++fadeOut_;
    } else if (fadeIn_ >= 0) {
      level = 0.5f * (1.0f - float(std::cos(kPi * fadeIn_ / fadeFrames_)));
      if (++fadeIn_ > fadeFrames_) fadeIn_ = -1;
    }
    const float v = gain_ * level * y;
    out[2 * f] += v;
    out[2 * f + 1] += v;
    pos_ += loop->step;
    if (pos_ >= loop->length) pos_ = std::fmod(pos_, double(loop->length));
  }
}

NoteSounds::NoteSounds(ToneVoice& voice) : voice_(voice) {
  // At another rate than the program's samples the notes are made afresh
  // at the voice's own, so that every loop holds whole periods of its note.
  const bool own = voice_.rate() == kNoteSampleRate;
  for (int i = 0; i < kNoteSampleCount; ++i) {
    const int pitch = kFirstNoteSample + i;
    const std::vector<uint8_t> made = own ? std::vector<uint8_t>() : MakeNoteWave(pitch, voice_.rate());
    const std::span<const uint8_t> wave = own ? NoteSampleOfPitch(pitch) : std::span<const uint8_t>(made);
    // A note without a loaded sample gets -1, which Play takes as a stop.
    handles_[std::size_t(i)] = wave.empty() ? -1 : voice_.Load(wave);
  }
}

int NoteSounds::Handle(int pitch) const {
  const int i = pitch - kFirstNoteSample;
  return i >= 0 && i < kNoteSampleCount ? handles_[std::size_t(i)] : -1;
}

void NoteSounds::NoteSound(int pitch) {
  // 115, not 119, is the highest pitch that sounds.
  if (pitch >= 60 && pitch <= 115)
    voice_.Play(Handle(pitch));
  else
    voice_.Stop();
}

}  // namespace tonbo
