#pragma once
// The tone voice: one looped WAVE sample on the audio output, the editor's
// sound (a note sounds as its sample played in a loop, replaced or stopped
// at once). Play and Stop may come from any thread (the editor's window and
// its timer); the latest call wins and is taken up at the start of the next
// audio block through one atomic word. The running tone hands over at its
// next zero crossing, so a change or a stop never clicks and waits at most
// half a period; samples are resampled to the output rate with a windowed
// sinc filter.

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio_source.h"

namespace tonbo {

class ToneVoice final : public AudioSource {
 public:
  static constexpr int kMaxSamples = 64;

  explicit ToneVoice(int rate, float gain = 0.5f);

  // Loads a WAVE file's PCM data as a looped sample: its handle, or -1 when
  // the bytes are not such a file (`why` says why) or the voice is full.
  // Not from the audio thread.
  int Load(std::span<const uint8_t> wave, std::string* why = nullptr);

  // Plays sample `handle` in a loop in place of whatever sounds; a handle
  // that was never loaded stops the sound.
  void Play(int handle);
  void Stop();

  int rate() const { return rate_; }

  void Mix(float* out, int frames) noexcept override;
  bool Idle() const noexcept override;

 private:
  struct Loop {
    std::vector<float> padded;  // the loop with its wrap-around for the filter taps
    int length = 0;
    double step = 0;      // source samples per output frame
    float direction = 1;  // +1 when the sample rises from its start
    bool startsAtZero = true;
  };

  static constexpr int kTaps = 64;
  static constexpr int kPhases = 256;
  static constexpr int kNone = -2;  // no change waiting

  float Sample(const Loop& loop, double pos) const noexcept;
  void Start(int handle, double pos, float polarity) noexcept;

  int rate_;
  float gain_;
  std::vector<float> kernel_;  // (kPhases + 1) rows of kTaps
  std::array<Loop, kMaxSamples> loops_;
  std::atomic<int> loaded_{0};
  // (serial << 16) | (handle + 1); handle -1 is silence.
  std::atomic<uint64_t> command_{0};
  std::atomic<uint64_t> serial_{0};

  // Audio thread only.
  uint64_t seen_ = 0;
  int current_ = -1;
  double pos_ = 0;
  float polarity_ = 1;
  float last_ = 0;
  int next_ = kNone;
  int waited_ = 0;
  int maxWait_;
  int fadeFrames_;
  int fadeOut_ = -1;  // frames into a fade-out, -1 when none
  int fadeIn_ = -1;   // frames into a fade-in, -1 when none
};

// The editor's 60 note sounds SOUND60..SOUND119 loaded into a voice, made
// at the voice's rate when it is not the samples' own.
class NoteSounds {
 public:
  explicit NoteSounds(ToneVoice& voice);
  // The note-sound operation: pitches 60..115 play their note's sample (the
  // new sound replaces what was playing), any other pitch (a rest, below 60,
  // 116..127) stops the sound. A sample that could not be loaded stops too.
  void NoteSound(int pitch);
  int Handle(int pitch) const;

 private:
  ToneVoice& voice_;
  std::array<int, 60> handles_;
};

}  // namespace tonbo
