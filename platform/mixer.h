#pragma once
// The sources one output pulls from. Render runs on the audio thread;
// Add and Remove run on the caller's thread and never make the audio thread
// wait: sources sit in atomic slots, and Remove returns only when no render
// that could still see the source is running.

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/audio_source.h"

namespace tonbo {

class Mixer {
 public:
  static constexpr int kMaxSources = 4;

  // False when every slot is taken.
  bool Add(AudioSource& source);
  void Remove(AudioSource& source);
  // Whether another thread renders (a device or the silent clock); the
  // sources are told through OnAttach.
  void SetLive(bool live);
  // Where the sources' Wake calls go (and Add's own: a new source may sound).
  void SetWaker(AudioSource::Waker* waker) { waker_ = waker; }

  // Clears `out` and mixes every source into it, clipped to -1..1. True
  // when every source is idle after it (or there is none).
  bool Render(float* out, int frames) noexcept;

 private:
  std::array<std::atomic<AudioSource*>, kMaxSources> sources_{};
  // Odd while a render runs: Remove waits until the render it saw has ended.
  std::atomic<uint64_t> epoch_{0};
  bool live_ = false;
  AudioSource::Waker* waker_ = nullptr;
};

}  // namespace tonbo
