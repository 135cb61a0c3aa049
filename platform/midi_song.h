#pragma once
// A Standard MIDI File made ready for playing: its events of all tracks in
// playing order, each at the output frame where it sounds, timed through the
// file's own tempo map, and the melody's length. Read through the bounded
// reader; a damaged track ends where it can no longer be read.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tonbo {

struct MidiEvent {
  int64_t frame = 0;
  uint8_t status = 0;  // a channel message (0x80..0xEF) or 0xF0 (system exclusive)
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  uint32_t sysexOffset = 0;  // into MidiSong::sysex, without the leading 0xF0 and trailing 0xF7
  uint32_t sysexLength = 0;
};

struct MidiSong {
  int rate = 0;
  std::vector<MidiEvent> events;
  std::vector<uint8_t> sysex;
  double lengthMicroseconds = 0;
  int64_t lengthFrames = 0;  // where the last track ends
  int64_t lengthMs = 0;
  int tracks = 0;
};

// Positions and lengths are kept within what a 32-bit millisecond count holds.
inline constexpr int64_t kMaxSongMs = 0x7FFFFFFF;

// "" when `file` is a Standard MIDI File, bare or wrapped in a RIFF MIDI
// file (.rmi), else why not (for the user).
std::string ParseMidiSong(std::span<const uint8_t> file, int rate, MidiSong& song);

}  // namespace tonbo
