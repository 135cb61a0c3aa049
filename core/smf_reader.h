#pragma once
// A Standard MIDI File read event by event, as a player hears it: every
// event of every track with its tick, the tempo map, the note count and the
// length in seconds. The player's sequencer plays from it, tonbo measures
// MIDI files with it, and it is the one place that says where a MIDI file's
// tempo changes stand.
//
// What it promises:
// - Where the file begins is found as the melody-stream reader finds it: a
//   RIFF MIDI file (.rmi) is its "data" chunk; in any other bytes the file
//   begins at the first "MThd", so bytes before it are passed over.
// - Variable-length quantities are read with ReadVlq, the same function the
//   melody-stream reader uses: as many continuation bytes as there are, the
//   value kept to its low 32 bits.
// - The track count of the header is not trusted: every "MTrk" after the
//   header is a track. A track ends at its end-of-track event, else at its
//   chunk's end when the chunk's length lies within the file, else at the
//   end of the file; the search for the next "MTrk" goes on from there. A
//   damaged track ends at the last event read whole.
// - Every byte goes through the bounded reader; nothing is read outside the
//   input. The events kept are at most kMaxSmfEvents (more set `truncated`),
//   so memory stays in proportion to the file and bounded.
// - Meta and system-exclusive data are not copied: an event names them by
//   offset and length into `SmfFile::bytes`, which views the caller's input.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/byte_reader.h"

namespace tonbo {

// A variable-length quantity; nullopt when the input ends inside it.
inline std::optional<uint32_t> ReadVlq(ByteReader& r) {
  uint32_t v = 0;
  for (;;) {
    const int b = r.Next();
    if (b == kEndOfInput) return std::nullopt;
    v = v << 7 | uint32_t(b & 0x7F);
    if ((b & 0x80) == 0) return v;
  }
}

inline constexpr std::size_t kMaxSmfEvents = std::size_t(1) << 22;
inline constexpr uint32_t kDefaultMicrosPerQuarter = 500000;

struct SmfEvent {
  uint64_t tick = 0;
  uint32_t track = 0;   // 0-based, in file order
  uint32_t order = 0;   // the event's place in its track
  uint32_t offset = 0;  // into SmfFile::bytes: a channel event's first data byte, or the data of a meta or sysex event
  uint32_t length = 0;  // data bytes of a meta or sysex event
  uint8_t status = 0;   // 0x80..0xEF a channel message, 0xF0 or 0xF7 system exclusive, 0xFF meta
  uint8_t type = 0;     // a meta event's type
  uint8_t data1 = 0, data2 = 0;

  bool IsNoteOn() const { return (status & 0xF0) == 0x90 && status < 0xF0 && data2 != 0; }
  int channel() const { return status & 0x0F; }
};

struct SmfTempo {
  uint64_t tick = 0;
  uint32_t microsPerQuarter = kDefaultMicrosPerQuarter;
};

struct SmfFile {
  std::span<const uint8_t> bytes;  // the input from "MThd" on (of a RIFF file: its "data" chunk)
  std::size_t start = 0;           // where `bytes` begins in the input
  int format = 0;
  int ticksPerQuarter = 0;        // 0 for a time-code division
  double microsPerTickSmpte = 0;  // a time-code division's tick length
  int tracks = 0;
  std::vector<uint32_t> trackChunks;  // where each track's "MTrk" is, into `bytes`
  std::vector<SmfEvent> events;       // every track's, by tick, then track, then place
  std::vector<SmfTempo> tempos;       // the tempo map by tick (of every track; at one tick the last change holds)
  uint64_t endTick = 0;               // where the last track ends
  int64_t notes = 0;                  // note-ons of velocity above 0
  bool truncated = false;             // events beyond kMaxSmfEvents were left out

  // Time from the start to `tick`, through the tempo map.
  double MicrosAt(uint64_t tick) const;
  double LengthSeconds() const { return MicrosAt(endTick) / 1e6; }
  std::span<const uint8_t> Data(const SmfEvent& e) const { return bytes.subspan(e.offset, e.length); }
};

// Time along the tempo map for ticks that mostly rise, as a player walks
// the events: each call goes on from the last.
class SmfClock {
 public:
  explicit SmfClock(const SmfFile& file) : file_(file) { Restart(); }
  double MicrosAt(uint64_t tick);

 private:
  void Restart();
  const SmfFile& file_;
  std::size_t next_ = 0;
  uint64_t baseTick_ = 0;
  double baseMicros_ = 0;
  double perTick_ = 0;
};

// "" and `out` filled when `file` holds a Standard MIDI File, else why
// not (for the user).
std::string ReadSmf(std::span<const uint8_t> file, SmfFile& out);

}  // namespace tonbo
