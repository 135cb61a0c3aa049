/*
 * Reads a Standard MIDI File into one list of events and one tempo map, and turns ticks into
 * microseconds. ReadSmf finds the header, works out the time division, then runs a TrackReader
 * over each "MTrk" it finds; the readers append to the same SmfFile, and where one stops decides
 * where the search for the next begins. Only after the last track are the tempos and events sorted
 * by tick. SmfClock depends on that order, as it walks the tempo map forward and keeps the time
 * reached at the last change.
 */
#include "core/smf_reader.h"

#include <algorithm>

namespace tonbo {
namespace {

// A RIFF MIDI file (.rmi) wraps a Standard MIDI File in its "data" chunk;
// nullopt for any other bytes.
std::optional<std::span<const uint8_t>> RiffData(std::span<const uint8_t> bytes) {
  ByteReader r(bytes);
  // The RIFF size at offset 4 is not consulted; the chunks start after these twelve bytes.
  if (!r.LooksAt("RIFF") || !r.LooksAt("RMID", 8)) return std::nullopt;
  r.Skip(12);
  while (r.remaining() >= 8) {
    const bool isData = r.LooksAt("data");
    r.Skip(4);
    const std::span<const uint8_t> size = r.Take(4);
    // The size is little-endian, unlike the numbers inside the MIDI data. The top byte is widened
    // before its shift so that it cannot land in an int's sign bit.
    const uint32_t n = uint32_t(size[0] | size[1] << 8 | size[2] << 16 | uint32_t(size[3]) << 24);
    if (isData) return r.Take(n);
    // A chunk of 5 bytes is followed by one pad byte, so 6 are skipped.
    r.Skip(std::size_t(n) + (n & 1));  // chunks are word aligned
  }
  return std::nullopt;
}

// Gives bytes.size() when the tag is not found, which callers must test for.
std::size_t Find(std::span<const uint8_t> bytes, std::size_t from, std::string_view tag) {
  const auto it = std::search(bytes.begin() + std::ptrdiff_t(std::min(from, bytes.size())), bytes.end(), tag.begin(),
                              tag.end(), [](uint8_t a, char b) { return a == uint8_t(b); });
  return std::size_t(it - bytes.begin());
}

class TrackReader {
 public:
  // The reader views the file from its start up to `end`, not just the chunk, so its positions
  // serve directly as offsets into SmfFile::bytes.
  TrackReader(SmfFile& file, uint32_t track, std::size_t begin, std::size_t end)
      : f_(file), r_(file.bytes.first(end)), track_(track) {
    r_.Seek(begin);
  }

  // Reads up to the end-of-track event or the end; returns where it stopped.
  std::size_t Run() {
    while (!r_.AtEnd()) {
      if (f_.events.size() >= kMaxSmfEvents) {
        f_.truncated = true;
        break;
      }
      // An event counts, and moves the track's time, only when read whole.
      const auto delta = ReadVlq(r_);
      if (!delta) break;
      // The new time stays in `at` until Event() stores it, so an event cut short does not
      // lengthen the track.
      const uint64_t at = tick_ + *delta;
      int status = r_.Next();
      if (status == kEndOfInput) break;
      int first = -1;
      if (status < 0x80) {
        if (running_ == 0) break;  // data without a status: the track is damaged
        // Running status: this byte is already the first data byte. After 90 3C 40, the bytes 00
        // 3E 40 are a delta of 0 and another note-on.
        first = status;
        status = running_;
      }
      if (status < 0xF0) {
        if (!Channel(at, status, first)) break;
        continue;
      }
      // System exclusive and meta events cancel running status.
      running_ = 0;
      if (status == 0xFF) {
        const int type = r_.Next();
        const auto length = ReadVlq(r_);
        if (type == kEndOfInput || !length || *length > r_.remaining()) break;
        // Event() records the current position as the data's offset, so it must come before the
        // Skip.
        SmfEvent e = Event(at, 0xFF, *length);
        e.type = uint8_t(type);
        r_.Skip(*length);
        // The end-of-track event is not kept, but Event() has already moved tick_, so its delta
        // counts towards endTick.
        if (type == 0x2F) break;
        if (type == 0x51 && *length >= 3) {
          const auto d = f_.Data(e);
          // Three bytes, high first: 07 A1 20 is 500000 microseconds per quarter.
          f_.tempos.push_back({at, uint32_t(d[0] << 16 | d[1] << 8 | d[2])});
        }
        Keep(e);
      } else if (status == 0xF0 || status == 0xF7) {
        const auto length = ReadVlq(r_);
        if (!length || *length > r_.remaining()) break;
        Keep(Event(at, uint8_t(status), *length));
        r_.Skip(*length);
      } else {
        break;  // no other status belongs in a file
      }
    }
    f_.endTick = std::max(f_.endTick, tick_);
    return r_.pos();
  }

 private:
  SmfEvent Event(uint64_t at, uint8_t status, uint32_t length) {
    tick_ = at;
    SmfEvent e;
    e.tick = at;
    e.track = track_;
    e.status = status;
    e.offset = uint32_t(r_.pos());
    e.length = length;
    return e;
  }
  void Keep(SmfEvent e) {
    e.order = order_++;
    f_.events.push_back(e);
  }

  bool Channel(uint64_t at, int status, int first) {
    running_ = status;
    // With running status the first data byte has already been taken, so its offset is one back.
    const std::size_t offset = first < 0 ? r_.pos() : r_.pos() - 1;
    if (first < 0) first = r_.Next();
    if (first == kEndOfInput) return false;
    int second = 0;
    const int kind = status & 0xF0;
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte; the other channel
    // messages carry two.
    if (kind != 0xC0 && kind != 0xD0) {
      second = r_.Next();
      if (second == kEndOfInput) return false;
    }
    SmfEvent e = Event(at, uint8_t(status), 0);
    // Replaces the offset Event() took, which lies after the data bytes by now.
    e.offset = uint32_t(offset);
    e.data1 = uint8_t(first & 0x7F);
    e.data2 = uint8_t(second & 0x7F);
    if (e.IsNoteOn()) ++f_.notes;
    Keep(e);
    return true;
  }

  SmfFile& f_;
  ByteReader r_;
  uint32_t track_;
  uint64_t tick_ = 0;
  int running_ = 0;
  uint32_t order_ = 0;
};

}  // namespace

// Each call walks the tempo map from the start; for a run of ticks, one SmfClock kept across the
// calls saves that.
double SmfFile::MicrosAt(uint64_t tick) const {
  SmfClock clock(*this);
  return clock.MicrosAt(tick);
}

void SmfClock::Restart() {
  next_ = 0;
  baseTick_ = 0;
  baseMicros_ = 0;
  perTick_ = file_.ticksPerQuarter ? double(kDefaultMicrosPerQuarter) / file_.ticksPerQuarter
                                   : file_.microsPerTickSmpte;
}

double SmfClock::MicrosAt(uint64_t tick) {
  // The base moves only to tempo changes, so a tick below the last one asked for needs a restart
  // only when it lies before the base. Without it the unsigned subtraction below would wrap.
  if (tick < baseTick_) Restart();
  if (file_.ticksPerQuarter) {
    const auto& tempos = file_.tempos;
    // At 480 ticks per quarter with a change to 250000 at tick 960, tick 1440 gives 1000000 +
    // 250000 microseconds. Of several changes at one tick, the earlier ones add no time and the
    // last sets the rate.
    while (next_ < tempos.size() && tempos[next_].tick <= tick) {
      baseMicros_ += double(tempos[next_].tick - baseTick_) * perTick_;
      baseTick_ = tempos[next_].tick;
      perTick_ = double(tempos[next_].microsPerQuarter) / file_.ticksPerQuarter;
      ++next_;
    }
  }
  return baseMicros_ + double(tick - baseTick_) * perTick_;
}

std::string ReadSmf(std::span<const uint8_t> file, SmfFile& out) {
  out = SmfFile{};
  if (file.empty()) return "the file is empty";
  std::span<const uint8_t> bytes = file;
  if (const auto data = RiffData(file)) {
    bytes = *data;
    out.start = std::size_t(data->data() - file.data());
  }
  const std::size_t header = Find(bytes, 0, "MThd");
  if (header >= bytes.size()) return "not a Standard MIDI File";
  out.start += header;
  out.bytes = bytes.subspan(header);
  ByteReader r(out.bytes);
  r.Skip(4);
  const auto headerLength = r.ReadBE(4);
  r.ReadBE(2);  // format: 0, 1 and 2 all play their tracks together
  r.ReadBE(2);  // the track count: every "MTrk" is read
  const auto division = r.ReadBE(2);
  // Past this test at least 14 bytes are present, so the index 9 and the size() - 8 below stay in
  // range.
  if (!headerLength || !division) return "the MIDI file header is cut short";
  out.format = out.bytes[9];
  if (*division & 0x8000) {
    // The high byte is the negated frame rate: 0xE728 is 25 frames of 40 ticks, or 1000
    // microseconds a tick.
    const int fps = -int(int8_t(*division >> 8));
    const int ticksPerFrame = int(*division & 0xFF);
    if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || ticksPerFrame == 0)
      return "the MIDI file has no valid time division";
    out.microsPerTickSmpte = 1e6 / ((fps == 29 ? 29.97 : fps) * ticksPerFrame);
  } else {
    // No tick length at all: the common one, as the melody-stream reader takes it.
    out.ticksPerQuarter = *division == 0 ? 240 : int(*division);
  }

  // A header length past the end: the tracks may still follow the six bytes.
  std::size_t at = *headerLength <= out.bytes.size() - 8 ? 8 + std::size_t(*headerLength) : 14;
  for (;;) {
    const std::size_t chunk = Find(out.bytes, at, "MTrk");
    // Covers both a tag not found and one with no room for its length field.
    if (chunk + 8 > out.bytes.size()) break;
    ByteReader c(out.bytes);
    c.Seek(chunk + 4);
    // Held in 64 bits so that adding `begin` cannot wrap.
    const uint64_t length = *c.ReadBE(4);
    const std::size_t begin = chunk + 8;
    const std::size_t end = begin + length <= out.bytes.size() ? std::size_t(begin + length) : out.bytes.size();
    out.trackChunks.push_back(uint32_t(chunk));
    const std::size_t stop = TrackReader(out, uint32_t(out.tracks), begin, end).Run();
    ++out.tracks;
    if (out.truncated) break;
    at = std::max(stop, begin);
  }
  if (out.tracks == 0) return "the MIDI file holds no track";

  // Tempo changes of every track apply to all; at one tick, earlier tracks first.
  auto byTime = [](const SmfEvent& a, const SmfEvent& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    if (a.track != b.track) return a.track < b.track;
    return a.order < b.order;
  };
  // Tempos carry no track number; they were appended track by track, and the stable sort keeps
  // that order within a tick.
  std::stable_sort(out.tempos.begin(), out.tempos.end(),
                   [](const SmfTempo& a, const SmfTempo& b) { return a.tick < b.tick; });
  // Track and order together tell any two events apart, so a plain sort gives one fixed result.
  std::sort(out.events.begin(), out.events.end(), byTime);
  return {};
}

}  // namespace tonbo
