#pragma once
// Something the audio output pulls sound from: the tone voice, the MIDI
// sequencer. Mix runs on the audio thread (or on the caller's thread when
// rendering offline) and must neither block, lock nor allocate.

namespace tonbo {

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Adds `frames` stereo frames (interleaved left, right) into `out`.
  virtual void Mix(float* out, int frames) noexcept = 0;
  // Told when a live output starts or stops pulling from this source, so
  // that the source knows whether another thread renders it.
  virtual void OnAttach(bool /*live*/) {}
};

}  // namespace tonbo
