#pragma once
// Something the audio output pulls sound from: the tone voice, the MIDI
// sequencer. Mix runs on the audio thread (or on the caller's thread when
// rendering offline) and must neither block, lock nor allocate.
//
// A source that has nothing to sound says so through Idle; when every
// source of an output is idle, the output's thread sleeps (no wake-up at
// all, not even per buffer) until a source calls Wake, which each must do
// from its owner's thread whenever a change could make it sound again.

#include <atomic>
#include <cstdint>

namespace tonbo {

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Adds `frames` stereo frames (interleaved left, right) into `out`.
  virtual void Mix(float* out, int frames) noexcept = 0;
  // Told when a live output starts or stops pulling from this source, so
  // that the source knows whether another thread renders it.
  virtual void OnAttach(bool /*live*/) {}
  // On the audio thread, after Mix: true when Mix would add nothing until
  // the source's owner changes something (and calls Wake).
  virtual bool Idle() const noexcept { return false; }

  // Where a source's Wake goes: the output it is attached to.
  class Waker {
   public:
    virtual void Wake() noexcept = 0;

   protected:
    ~Waker() = default;
  };
  void SetWaker(Waker* waker) { waker_.store(waker, std::memory_order_release); }

 protected:
  // Wakes the output if it sleeps; call it after publishing the change.
  void Wake() noexcept {
    if (Waker* w = waker_.load(std::memory_order_acquire)) w->Wake();
  }

 private:
  std::atomic<Waker*> waker_{nullptr};
};

}  // namespace tonbo
