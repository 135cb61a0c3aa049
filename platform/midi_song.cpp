#include "platform/midi_song.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/byte_reader.h"

namespace tonbo {
namespace {

// Far more than any melody holds; keeps a damaged or hostile file from
// taking unbounded memory.
constexpr std::size_t kMaxEvents = std::size_t(1) << 21;

struct TickEvent {
  uint64_t tick;
  uint32_t track;
  uint32_t order;
  MidiEvent event;
};

struct Tempo {
  uint64_t tick;
  uint32_t track;
  uint32_t order;
  uint32_t microsPerQuarter;
};

// A variable-length quantity of at most four bytes.
std::optional<uint32_t> ReadVlq(ByteReader& r) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const int b = r.Next();
    if (b == kEndOfInput) return std::nullopt;
    v = v << 7 | uint32_t(b & 0x7F);
    if (!(b & 0x80)) return v;
  }
  return v;
}

// Reads one track; returns the tick where it ends.
uint64_t ReadTrack(ByteReader r, uint32_t track, std::vector<TickEvent>& events, std::vector<Tempo>& tempos,
                   std::vector<uint8_t>& sysex) {
  uint64_t tick = 0;
  int running = 0;
  uint32_t order = 0;
  while (!r.AtEnd() && events.size() < kMaxEvents) {
    // An event counts, and moves the track's time, only when read whole.
    const auto delta = ReadVlq(r);
    if (!delta) break;
    const uint64_t at = tick + *delta;
    int status = r.Next();
    if (status == kEndOfInput) break;
    int first = -1;
    if (status < 0x80) {
      if (running == 0) break;  // data without a status: the track is damaged
      first = status;
      status = running;
    }
    if (status < 0xF0) {
      running = status;
      if (first < 0) first = r.Next();
      if (first == kEndOfInput) break;
      int second = 0;
      const int kind = status & 0xF0;
      if (kind != 0xC0 && kind != 0xD0) {
        second = r.Next();
        if (second == kEndOfInput) break;
      }
      MidiEvent e;
      e.status = uint8_t(status);
      e.data1 = uint8_t(first & 0x7F);
      e.data2 = uint8_t(second & 0x7F);
      events.push_back({at, track, order++, e});
      tick = at;
      continue;
    }
    // System exclusive and meta events cancel running status.
    running = 0;
    if (status == 0xFF) {
      const int type = r.Next();
      const auto length = ReadVlq(r);
      if (type == kEndOfInput || !length || *length > r.remaining()) break;
      const std::span<const uint8_t> data = r.Take(*length);
      tick = at;
      if (type == 0x2F) return tick;
      if (type == 0x51 && data.size() >= 3)
        tempos.push_back({tick, track, order++, uint32_t(data[0] << 16 | data[1] << 8 | data[2])});
    } else if (status == 0xF0 || status == 0xF7) {
      const auto length = ReadVlq(r);
      if (!length || *length > r.remaining()) break;
      std::span<const uint8_t> data = r.Take(*length);
      tick = at;
      if (status == 0xF7) continue;  // an escape or a continuation: nothing the synth takes
      if (!data.empty() && data.back() == 0xF7) data = data.first(data.size() - 1);
      MidiEvent e;
      e.status = 0xF0;
      e.sysexOffset = uint32_t(sysex.size());
      e.sysexLength = uint32_t(data.size());
      sysex.insert(sysex.end(), data.begin(), data.end());
      events.push_back({tick, track, order++, e});
    } else {
      break;  // no other status belongs in a file
    }
  }
  return tick;
}

// A RIFF MIDI file (.rmi) wraps a Standard MIDI File in its "data" chunk;
// any other bytes are taken as they are.
std::span<const uint8_t> UnwrapRiff(std::span<const uint8_t> bytes) {
  ByteReader r(bytes);
  if (!r.LooksAt("RIFF") || !r.LooksAt("RMID", 8)) return bytes;
  r.Skip(12);
  while (r.remaining() >= 8) {
    const bool isData = r.LooksAt("data");
    r.Skip(4);
    const std::span<const uint8_t> size = r.Take(4);
    const uint32_t n = uint32_t(size[0] | size[1] << 8 | size[2] << 16 | uint32_t(size[3]) << 24);
    if (isData) return r.Take(n);
    r.Skip(std::size_t(n) + (n & 1));  // chunks are word aligned
  }
  return bytes;
}

}  // namespace

std::string ParseMidiSong(std::span<const uint8_t> file, int rate, MidiSong& song) {
  song = MidiSong{};
  song.rate = rate;
  if (file.empty()) return "the file is empty";
  const std::span<const uint8_t> bytes = UnwrapRiff(file);
  ByteReader r(bytes);
  if (!r.LooksAt("MThd")) return "not a Standard MIDI File";
  r.Skip(4);
  const auto headerLength = r.ReadBE(4);
  const std::size_t headerStart = r.pos();
  r.ReadBE(2);  // format: 0, 1 and 2 all play their tracks together
  const auto trackCount = r.ReadBE(2);
  const auto division = r.ReadBE(2);
  if (!headerLength || *headerLength < 6 || !division) return "the MIDI file header is cut short";

  // Microseconds per tick without tempo events (time code), or ticks per quarter.
  double microsPerTick = 0;
  uint32_t ticksPerQuarter = 0;
  if (*division & 0x8000) {
    const int fps = -int(int8_t(*division >> 8));
    const int ticksPerFrame = int(*division & 0xFF);
    if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || ticksPerFrame == 0)
      return "the MIDI file has no valid time division";
    microsPerTick = 1e6 / ((fps == 29 ? 29.97 : fps) * ticksPerFrame);
  } else {
    ticksPerQuarter = *division;
    if (ticksPerQuarter == 0) return "the MIDI file has no valid time division";
  }

  std::vector<TickEvent> events;
  std::vector<Tempo> tempos;
  uint64_t endTick = 0;
  r.Seek(headerStart);
  r.Skip(*headerLength);
  uint32_t track = 0;
  while (track < *trackCount && r.remaining() >= 8) {
    const bool isTrack = r.LooksAt("MTrk");
    r.Skip(4);
    const uint32_t length = *r.ReadBE(4);
    const std::span<const uint8_t> chunk = r.Take(length);
    if (!isTrack) continue;
    endTick = std::max(endTick, ReadTrack(ByteReader(chunk), track, events, tempos, song.sysex));
    ++track;
  }
  if (track == 0) return "the MIDI file holds no track";
  if (events.size() >= kMaxEvents) return "the MIDI file holds too many events";
  song.tracks = int(track);

  // Tempo changes of every track apply to all; at one tick, earlier tracks first.
  auto byTime = [](const auto& a, const auto& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    if (a.track != b.track) return a.track < b.track;
    return a.order < b.order;
  };
  std::sort(tempos.begin(), tempos.end(), byTime);
  std::sort(events.begin(), events.end(), byTime);

  const double maxMicros = double(kMaxSongMs) * 1000.0;
  std::size_t nextTempo = 0;
  uint64_t baseTick = 0;
  double baseMicros = 0;
  double perTick = ticksPerQuarter ? 500000.0 / ticksPerQuarter : microsPerTick;
  auto micros = [&](uint64_t tick) {
    if (ticksPerQuarter) {
      while (nextTempo < tempos.size() && tempos[nextTempo].tick <= tick) {
        baseMicros += double(tempos[nextTempo].tick - baseTick) * perTick;
        baseTick = tempos[nextTempo].tick;
        perTick = double(tempos[nextTempo].microsPerQuarter) / ticksPerQuarter;
        ++nextTempo;
      }
    }
    return std::min(baseMicros + double(tick - baseTick) * perTick, maxMicros);
  };
  auto frameAt = [rate](double us) { return int64_t(std::llround(us * rate / 1e6)); };
  song.events.reserve(events.size());
  for (const TickEvent& e : events) {
    song.events.push_back(e.event);
    song.events.back().frame = frameAt(micros(e.tick));
  }
  endTick = std::max(endTick, events.empty() ? 0 : events.back().tick);
  song.lengthMicroseconds = micros(endTick);
  song.lengthFrames = frameAt(song.lengthMicroseconds);
  song.lengthMs = std::llround(song.lengthMicroseconds / 1000.0);
  return {};
}

}  // namespace tonbo
