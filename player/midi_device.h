#pragma once
// The MIDI playback facility as the player uses it: open a Standard MIDI
// File by path, play it from the current position with a completion notice,
// its length and the position in milliseconds, seek, stop and close. The
// real one is the FluidSynth sequencer (SequencerDevice); the tests give a
// fake. Every method runs on the player's window thread.

#include <cstdint>
#include <string>

#include "core/file_io.h"

namespace tonbo::rinka {

class MidiDevice {
 public:
  virtual ~MidiDevice() = default;
  // Whether the device can sound at all (its synthesiser and SoundFont),
  // loading what it needs the first time; a failure here is no melody's.
  virtual IoResult Ready() { return {}; }
  // Opens the file, stopped at position 0; the error text is for the user.
  virtual IoResult Open(const std::string& path) = 0;
  virtual IoResult Play() = 0;
  // Stops; the position stays where the sound stopped.
  virtual void Stop() = 0;
  virtual IoResult Seek(int64_t ms) = 0;
  virtual void Close() = 0;
  virtual int64_t LengthMs() const = 0;
  virtual int64_t PositionMs() const = 0;
  // True once after the melody played to its end; the position is then
  // exactly the length.
  virtual bool TakeCompletion() = 0;
};

}  // namespace tonbo::rinka
