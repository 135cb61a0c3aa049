#pragma once
// The player's MIDI device on the FluidSynth sequencer of platform/. The
// sequencer is attached to the audio output by the owner; the device only
// forwards, so that the tests can render the same sequencer offline.

#include "platform/sequencer.h"
#include "player/midi_device.h"

namespace tonbo::rinka {

class SequencerDevice final : public MidiDevice {
 public:
  explicit SequencerDevice(Sequencer& sequencer) : sequencer_(sequencer) {}

  IoResult Ready() override { return sequencer_.LoadSoundFont(); }
  IoResult Open(const std::string& path) override { return sequencer_.Open(path); }
  IoResult Play() override { return sequencer_.Play(); }
  void Stop() override { sequencer_.Stop(); }
  IoResult Seek(int64_t ms) override { return sequencer_.Seek(ms); }
  void Close() override { sequencer_.Close(); }
  int64_t LengthMs() const override { return sequencer_.LengthMs(); }
  int64_t PositionMs() const override { return sequencer_.PositionMs(); }
  bool TakeCompletion() override { return sequencer_.TakeCompletion(); }

 private:
  Sequencer& sequencer_;
};

}  // namespace tonbo::rinka
