#pragma once
// The player's sequencer states over a MIDI device: 0 closed (stopped), 1
// playing, 2 paused or prepared. The device is open only while playing: a
// pause keeps just the position, and resuming opens the file again and
// seeks there. Every operation runs on the window thread.

#include <cstdint>
#include <string>

#include "player/midi_device.h"

namespace tonbo::rinka {

// Where the device failed: it cannot sound at all (no SoundFont), or it
// would not open, seek or play the file.
enum class SequencerFailure { NoSound, Refused };

// What the state machine asks of its owner.
class PlaybackHost {
 public:
  virtual ~PlaybackHost() = default;
  virtual void ShowSequencerError(SequencerFailure failure, const IoResult& why) = 0;
  virtual void StartPositionTimer() = 0;
  virtual void StopPositionTimer() = 0;
  // Sent by Close: the end of a melody, played out or stopped.
  virtual void MelodyEnded() = 0;
};

class SequencerPlayback {
 public:
  SequencerPlayback(MidiDevice& device, PlaybackHost& host) : device_(device), host_(host) {}

  enum State { kClosed = 0, kPlaying = 1, kPaused = 2 };
  int SequencerState = kClosed;
  int SequencerPosition = 0;  // last known position, ms
  int SequencerLength = 0;    // length of the loaded melody, ms; 0 when the load failed

  // The file the next Open opens; a playing melody is closed first.
  void SetFile(const std::string& path);
  const std::string& File() const { return file_; }

  void PlayFromStart();
  void Resume();
  void Pause();
  // Opens the file to learn its length and closes it again, to seek while stopped.
  void Prepare();
  void Close();
  void Poll();
  // The device's completion notice: the melody played to its end.
  void CompletionNotice();

 private:
  bool Open();
  void ReadLength();
  void Fail(const IoResult& r);

  MidiDevice& device_;
  PlaybackHost& host_;
  std::string file_;
};

}  // namespace tonbo::rinka
