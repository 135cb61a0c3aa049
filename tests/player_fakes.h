#pragma once
// What the player's tests fake: the MIDI device, playing the file it opens
// in test time; and the command line of a few arguments.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "core/system_reasons.h"
#include "platform/midi_song.h"
#include "player/midi_device.h"
#include "player/player_logic.h"

using namespace tonbo::rinka;

namespace tonbo::test_support {

// Plays the file it opens in test time: Advance moves the position.
class FakeDevice final : public MidiDevice {
 public:
  IoResult Open(const std::string& path) override {
    ++opens;
    const ReadResult read = tonbo::ReadFile(path);
    if (!read.status)
      return IoResult::Failure(read.status.problem == IoProblem::Empty ? "the file is empty"
                                                                       : EnglishReason(read.status));
    MidiSong song;
    if (std::string error = ParseMidiSong(read.bytes, 1000, song); !error.empty()) return IoResult::Failure(error);
    openedBytes = read.bytes;
    open = true;
    playing = ended = false;
    length = song.lengthMs;
    position = 0;
    return {};
  }
  IoResult Play() override {
    if (!open) return IoResult::Failure("no MIDI file is open");
    playing = true;
    ++plays;
    return {};
  }
  void Stop() override { playing = false; }
  IoResult Seek(int64_t ms) override {
    if (!open) return IoResult::Failure("no MIDI file is open");
    Stop();
    position = std::clamp<int64_t>(ms, 0, length);
    seeks.push_back(position);
    return {};
  }
  void Close() override { open = playing = ended = false; }
  int64_t LengthMs() const override { return open ? length : 0; }
  int64_t PositionMs() const override { return open ? position : 0; }
  bool TakeCompletion() override {
    if (!playing || !ended) return false;
    playing = ended = false;
    return true;
  }

  // True when the end was reached (the completion notice is due).
  bool Advance(int64_t ms) {
    if (!playing) return false;
    position = std::min(length, position + ms);
    if (position == length) ended = true;
    return ended;
  }

  IoResult Ready() override {
    if (noSound) return IoResult::Failure("cannot load the SoundFont");
    return {};
  }

  bool noSound = false;
  bool open = false, playing = false, ended = false;
  int64_t length = 0, position = 0;
  int opens = 0, plays = 0;
  std::vector<int64_t> seeks;
  std::vector<uint8_t> openedBytes;
};

// The command line of the arguments in `line`, split at its spaces, read
// as rinka reads its own.
inline PlayerCommandLine CommandLineOf(const std::string& line, const Converter& types) {
  std::vector<std::string> args{"rinka"};
  for (std::size_t start = 0; start < line.size();) {
    const std::size_t space = std::min(line.find(' ', start), line.size());
    args.push_back(line.substr(start, space - start));
    start = space + 1;
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return CommandLineFromArguments(int(argv.size()), argv.data(), types);
}

}  // namespace tonbo::test_support
