#include "formats/mld_whole.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

#include "core/byte_reader.h"
#include "core/smf_reader.h"
#include "formats/mld_events.h"

namespace tonbo {
namespace {

constexpr int kNoteKind = 0x100;      // a note rather than a 0xFF event type
constexpr int kChannels = 16;         // MIDI's
constexpr int kHandsetChannels = 64;  // what a channel assignment can name
constexpr int kDefaultTempo = 120;
constexpr int kDefaultQuarterTicks = 48;
constexpr int kFullLevel = 63;                 // a channel's volume until the file sets one
constexpr int kDefaultVelocity = 126;          // a 3-byte note's: the loudest a 4-byte note can say
constexpr uint64_t kMaxMidiTick = 0x0FFFFFFF;  // the longest delta a MIDI file can hold
// Room kept under the limit for the headers, the end-of-track events and
// the note-offs that a cut moves to the cut.
constexpr std::size_t kCutMargin = 64 * 1024;

// One event of a track as the file holds it.
struct RawEvent {
  uint64_t tick;   // the file's ticks from the track's start
  uint32_t track;  // 0-based
  int kind;        // kNoteKind, or the type byte of a 0xFF event
  uint8_t status;  // a note's channel and key byte; a 0xFF event's value byte
  uint8_t gate;
  int8_t shift;  // a 4-byte note's octave shift
  uint8_t velocity;
};

// The chunk walk: header chunks, the layout, every track's events.
class Decoder {
 public:
  Decoder(std::span<const uint8_t> in, WholeMidi& out, std::vector<RawEvent>& events)
      : r_(in), out_(out), events_(events) {}

  void Run() {
    std::size_t x = 0;
    while (x < r_.size()) {
      r_.Seek(x);
      if (r_.LooksAt("melo")) {
        x += 13;
      } else if (r_.LooksAt("trac")) {
        x = Track(x);
      } else if (r_.LooksAt("adat")) {
        out_.voiceData = true;
        r_.Skip(4);
        const auto length = r_.ReadBE(4);
        if (!length || *length > r_.size() - x - 8) break;
        x += 8 + *length;
      } else {
        const auto n = MldChunkLength(r_);
        if (!n) break;
        if (r_.LooksAt("titl")) title = Text(x, *n);
        if (r_.LooksAt("copy")) author = Text(x, *n);
        MldTakeLayoutChunk(r_, layout_);
        x += 6 + *n;
      }
    }
  }

  std::span<const uint8_t> title, author;
  uint64_t lastTick = 0;  // the file's ticks where the last track ends: its end event, or its last event

 private:
  // A text chunk's bytes, cut at a zero byte.
  std::span<const uint8_t> Text(std::size_t x, std::size_t n) {
    ByteReader t(r_.input());
    t.Seek(x + 6);
    std::span<const uint8_t> s = t.Take(std::min<std::size_t>(n, 255));
    const auto zero = std::find(s.begin(), s.end(), uint8_t(0));
    return s.first(std::size_t(zero - s.begin()));
  }

  // The events of the "trac" chunk at x; returns where the walk goes on.
  std::size_t Track(std::size_t x) {
    const auto trusted = MldTrustedChunkEnd(r_, x);
    const std::size_t end = trusted.value_or(r_.size());
    const uint32_t track = tracks_++;
    uint64_t tick = 0;
    uint64_t high = 0;  // 256 x the high byte for the next delta
    std::size_t p = x + 8;
    while (p < end) {
      r_.Seek(p);
      // A length not trusted: the next chunk's tag ends the track.
      if (!trusted && MldLooksAtTag(r_)) return p;
      const std::size_t avail = end - p;
      if (avail < 2) break;
      const int s = r_.Peek(1);
      std::size_t size = layout_.noteSize;
      if (s == 0xFF || s == layout_.resourceStatus) {
        if (avail < 3) break;
        const int type = r_.Peek(2);
        if (type >= 0xF0 && avail < 5) break;
        size = s == 0xFF ? MldMetaSize(type, r_.Peek(3), r_.Peek(4))
                         : MldResourceSize(type, r_.Peek(3), r_.Peek(4), layout_);
      }
      if (size > avail) break;
      tick += uint64_t(r_.Peek(0)) + high;
      high = 0;
      lastTick = std::max(lastTick, tick);
      p += size;
      if (s == layout_.resourceStatus) {
        out_.voiceData = true;
        continue;
      }
      if (s != 0xFF) {
        const int attr = layout_.noteSize == 4 ? r_.Peek(3) : -1;
        const int8_t shift = int8_t(attr < 0 ? 0 : kMldOctaveShift[std::size_t(attr & 3)]);
        const int velocity = attr < 0 ? kDefaultVelocity : std::max(1, (attr >> 2) * 2);
        events_.push_back({tick, track, kNoteKind, uint8_t(s), uint8_t(r_.Peek(2)), shift, uint8_t(velocity)});
        continue;
      }
      const int type = r_.Peek(2);
      const int v = r_.Peek(3);
      if (type >= 0xF0) {
        if (size > 5) out_.voiceData = true;
      } else if (type == 0xDC) {
        high = uint64_t(v) << 8;
      } else if (type == 0xDF) {
        return trusted ? end : p;  // what follows the end in its chunk is not the track's
      } else if (type != 0xDE) {   // 0xDE: a no-op
        events_.push_back({tick, track, type, uint8_t(v), 0, 0, 0});
      }
    }
    return end;
  }

  ByteReader r_;
  WholeMidi& out_;
  std::vector<RawEvent>& events_;
  MldLayout layout_;
  uint32_t tracks_ = 0;
};

// The file's ticks to MIDI ticks: each timebase holds from where it stands.
class TimeMap {
 public:
  explicit TimeMap(const std::vector<RawEvent>& events) {
    segments_.push_back({0, 0, kMldWholeDivision / kDefaultQuarterTicks});
    for (const RawEvent& e : events) {
      if (!IsTimebase(e.kind)) continue;
      const uint64_t midi = ToMidi(e.tick);
      segments_.push_back({e.tick, midi, uint64_t(kMldWholeDivision / MldQuarterTicks(e.kind))});
    }
  }
  static bool IsTimebase(int kind) { return kind >= 0xC0 && kind <= 0xCF && kind != 0xC7 && kind != 0xCF; }
  uint64_t ToMidi(uint64_t raw) const {
    auto it = std::upper_bound(segments_.begin(), segments_.end(), raw,
                               [](uint64_t t, const Segment& s) { return t < s.raw; });
    const Segment& s = *(it - 1);
    return s.midi + (raw - s.raw) * s.factor;
  }

 private:
  struct Segment {
    uint64_t raw, midi, factor;
  };
  std::vector<Segment> segments_;
};

struct Note {
  uint64_t on, off;
  uint32_t seq;
  uint8_t channel, key, velocity;
};

// A channel message, or a conductor event (bytes in the pool).
struct Message {
  uint64_t tick;
  uint32_t seq;
  uint8_t channel;  // kChannels: the conductor's
  uint8_t size;     // channel message bytes, or 0: the pool's bytes
  std::array<uint8_t, 3> bytes;
  uint32_t poolOffset = 0, poolLength = 0;
};

// The state of a handset channel.
struct ChannelState {
  int bank = 0, program = 0;
  bool programSet = false, programDirty = false;
  int level = kFullLevel;
  int coarse = 32, fine = 32;
  bool drums = false;
};

void AppendVlq(std::vector<uint8_t>& out, uint64_t v) {
  uint8_t bytes[5];
  int n = 0;
  do {
    bytes[n++] = uint8_t(v & 0x7F);
    v >>= 7;
  } while (v && n < 5);
  while (n > 1) out.push_back(bytes[--n] | 0x80);
  out.push_back(bytes[0]);
}

class Compiler {
 public:
  Compiler(const std::vector<RawEvent>& events, const TimeMap& time) : events_(events), time_(time) {
    for (int c = 0; c < kHandsetChannels; ++c) channels_[std::size_t(c)].drums = c == kMldDrumChannel;
  }

  void Run() {
    // The standard tempo, unless the file sets one at its start.
    bool tempoAtStart = false;
    for (std::size_t i = 0; i < events_.size() && events_[i].tick == 0; ++i)
      tempoAtStart = tempoAtStart || (TimeMap::IsTimebase(events_[i].kind) && events_[i].status > 0);
    if (tempoAtStart)
      tempo_ = 0;  // so that the file's own is written whatever it says
    else
      Tempo(0, kDefaultTempo);
    for (const RawEvent& e : events_) Event(e);
    MergeRestruckNotes();
    DefaultLevels();
  }

  std::vector<Note> notes;
  std::vector<Message> messages;
  std::vector<uint8_t> pool;
  std::vector<std::pair<uint64_t, uint32_t>> tempos;  // MIDI tick, microseconds a quarter

 private:
  void Drop(const std::string& what) { ++dropped_[what]; }

  // The handset channel a track's channel bits name now.
  int& Assigned(uint32_t track, int part) {
    if (track >= voiceMaps_.size()) {
      const std::size_t from = voiceMaps_.size();
      voiceMaps_.resize(track + 1);
      for (std::size_t t = from; t <= track; ++t)
        for (int p = 0; p < 4; ++p) voiceMaps_[t][std::size_t(p)] = int(t) * 4 + p;
    }
    return voiceMaps_[track][std::size_t(part)];
  }

  void Channel(uint64_t tick, int channel, std::initializer_list<uint8_t> bytes) {
    Message m{tick, seq_++, uint8_t(channel), uint8_t(bytes.size()), {}};
    std::copy(bytes.begin(), bytes.end(), m.bytes.begin());
    m.bytes[0] = uint8_t(m.bytes[0] | channel);
    messages.push_back(m);
  }
  void Conductor(uint64_t tick, std::initializer_list<uint8_t> head, std::span<const uint8_t> tail = {}) {
    Message m{tick, seq_++, uint8_t(kChannels), 0, {}};
    m.poolOffset = uint32_t(pool.size());
    pool.insert(pool.end(), head.begin(), head.end());
    pool.insert(pool.end(), tail.begin(), tail.end());
    m.poolLength = uint32_t(pool.size() - m.poolOffset);
    messages.push_back(m);
  }
  void Marker(uint64_t tick, const std::string& text) {
    Conductor(tick, {0xFF, 0x06, uint8_t(text.size())},
              std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  void Tempo(uint64_t tick, int bpm) {
    tempo_ = bpm;
    const uint32_t us = uint32_t(60000000 / bpm);
    Conductor(tick, {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
    tempos.push_back({tick, us});
  }
  // MIDI's channel for a handset channel, or nullopt past MIDI's sixteen.
  std::optional<int> MidiChannel(int c) const {
    if (c >= kChannels) return std::nullopt;
    return channels_[std::size_t(c)].drums ? kMldDrumChannel : c;
  }

  void Event(const RawEvent& e) {
    const uint64_t tick = time_.ToMidi(e.tick);
    if (e.kind == kNoteKind) return NoteEvent(e, tick);
    const int v = e.status;
    if (e.kind >= 0xE0 && e.kind <= 0xEA) return ChannelEvent(e, tick, Assigned(e.track, v >> 6), v & 0x3F);
    switch (e.kind) {
      case 0xB0:
      case 0xBD:  // master volume
        Conductor(tick, {0xF0, 0x07, 0x7F, 0x7F, 0x04, 0x01, 0x00, uint8_t(v & 0x7F), 0xF7});
        return;
      case 0xB1:  // master balance
        Conductor(tick, {0xF0, 0x07, 0x7F, 0x7F, 0x04, 0x02, 0x00, uint8_t(v & 0x7F), 0xF7});
        return;
      case 0xBA: {  // a channel's tone set: 0 melodic, 1 drums
        const int c = v >> 3 & 0x0F, mode = v & 7;
        if (mode > 1) return Drop("tone sets other than melody and drums (0xFF 0xBA)");
        channels_[std::size_t(c)].drums = mode == 1 || c == kMldDrumChannel;
        return;
      }
      case 0xBC:  // a relative tempo change
        return Tempo(tick, std::clamp(tempo_ + int(int8_t(v)), 20, 255));
      case 0xD0: return Marker(tick, "cue " + std::to_string(v));
      case 0xDD: {
        const int slot = v >> 6, count = v >> 2 & 0x0F;
        if ((v & 3) == 0) return Marker(tick, "loop " + std::to_string(slot) + " start");
        return Marker(tick, "loop " + std::to_string(slot) + " end" +
                                (count == 0 ? ", repeated for ever" : ", " + std::to_string(count) + " times"));
      }
      default: break;
    }
    if (e.kind >= 0xC0 && e.kind <= 0xCF) {
      if (!TimeMap::IsTimebase(e.kind)) return Drop("reserved timebases (0xFF 0xC7, 0xCF)");
      if (v > 0 && v != tempo_) Tempo(tick, v);
      return;
    }
    char what[48];
    std::snprintf(what, sizeof what, "events 0xFF 0x%02X", unsigned(e.kind));
    Drop(what);
  }

  void NoteEvent(const RawEvent& e, uint64_t tick) {
    if (e.gate == 0) return;  // a rest
    const int c = Assigned(e.track, e.status >> 6);
    const auto channel = MidiChannel(c);
    if (!channel) return Drop("notes of channels past the 16th");
    ChannelState& st = channels_[std::size_t(c)];
    const bool drums = *channel == kMldDrumChannel;
    if (st.programDirty && !drums) {
      const int x = (st.bank & 1) * 64 + st.program + 1;
      const int program = (st.bank & 2) ? x - 1 : MldBuiltInToneProgram(x).value_or(x - 1);
      Channel(tick, *channel, {0xC0, uint8_t(program & 0x7F)});
    }
    st.programDirty = false;
    const int key = std::clamp((e.status & 0x3F) + (drums ? 35 : 45) + e.shift, 0, 127);
    const uint64_t off = time_.ToMidi(e.tick + e.gate);
    notes.push_back({tick, off, seq_++, uint8_t(*channel), uint8_t(key), e.velocity});
  }

  void ChannelEvent(const RawEvent& e, uint64_t tick, int c, int value) {
    if (e.kind == 0xE5) {  // the track's channel bits name another channel from now on
      Assigned(e.track, e.status >> 6) = value;
      return;
    }
    const auto channel = MidiChannel(c);
    if (!channel) return Drop("events of channels past the 16th");
    ChannelState& st = channels_[std::size_t(c)];
    const int ch = *channel;
    switch (e.kind) {
      case 0xE0:
        st.program = value;
        st.programDirty = true;
        break;
      case 0xE1:
        st.bank = value;
        st.programDirty = true;
        break;
      case 0xE2:
        st.level = value;
        Channel(tick, ch, {0xB0, 7, uint8_t(2 * st.level)});
        break;
      case 0xE6:  // a change of the level by -32..31
        st.level = std::clamp(st.level + (value >= 32 ? value - 64 : value), 0, kFullLevel);
        Channel(tick, ch, {0xB0, 7, uint8_t(2 * st.level)});
        break;
      case 0xE3: Channel(tick, ch, {0xB0, 10, uint8_t(2 * value)}); break;
      case 0xE4:
      case 0xE8: {
        (e.kind == 0xE4 ? st.coarse : st.fine) = value;
        // 32 and 32 are the middle; a coarse step is 256 of the 16384.
        const int bend = std::clamp((st.coarse * 32 + st.fine) * 8 - 256, 0, 16383);
        Channel(tick, ch, {0xE0, uint8_t(bend & 0x7F), uint8_t(bend >> 7)});
        break;
      }
      case 0xE7:  // the bend range in semitones
        if (value > 24) return Drop("bend ranges above 24 semitones");
        Channel(tick, ch, {0xB0, 101, 0});
        Channel(tick, ch, {0xB0, 100, 0});
        Channel(tick, ch, {0xB0, 6, uint8_t(value)});
        break;
      case 0xEA: Channel(tick, ch, {0xB0, 1, uint8_t(2 * value)}); break;
      default:  // 0xE9
        Drop("fine tuning bytes (0xFF 0xE9)");
        break;
    }
  }

  // A key struck again while it sounds on its channel: the sounding note
  // lasts to the new note's end, and no second note starts.
  void MergeRestruckNotes() {
    std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
      if (a.channel != b.channel) return a.channel < b.channel;
      if (a.key != b.key) return a.key < b.key;
      if (a.on != b.on) return a.on < b.on;
      return a.seq < b.seq;
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      if (kept > 0) {
        Note& last = notes[kept - 1];
        if (last.channel == notes[i].channel && last.key == notes[i].key && notes[i].on < last.off) {
          last.off = notes[i].off;
          continue;
        }
      }
      notes[kept++] = notes[i];
    }
    notes.resize(kept);
  }

  // Every channel that plays starts at the handset's full level.
  void DefaultLevels() {
    std::array<bool, kChannels> plays{};
    for (const Note& n : notes) plays[n.channel] = true;
    for (int c = 0; c < kChannels; ++c) {
      if (!plays[std::size_t(c)]) continue;
      Message m{0, 0, uint8_t(c), 3, {uint8_t(0xB0 | c), 7, uint8_t(2 * kFullLevel)}};
      messages.push_back(m);
    }
  }

 public:
  std::map<std::string, int> dropped_;

 private:
  const std::vector<RawEvent>& events_;
  const TimeMap& time_;
  std::array<ChannelState, kHandsetChannels> channels_{};
  std::vector<std::array<int, 4>> voiceMaps_;
  int tempo_ = kDefaultTempo;
  uint32_t seq_ = 1;  // 0: the default levels, first at their tick
};

double SecondsAt(const std::vector<std::pair<uint64_t, uint32_t>>& tempos, uint64_t tick) {
  double us = 0;
  uint64_t at = 0;
  double perTick = double(kDefaultMicrosPerQuarter) / kMldWholeDivision;
  for (const auto& [t, q] : tempos) {
    if (t > tick) break;
    us += double(t - at) * perTick;
    at = t;
    perTick = double(q) / kMldWholeDivision;
  }
  return (us + double(tick - at) * perTick) / 1e6;
}

// One output event of a track: its time, then note-offs before other
// events before note-ons at one tick.
struct Out {
  uint64_t tick;
  int phase;
  uint32_t seq;
  const Message* message;
  uint8_t noteBytes[3];
};

class Writer {
 public:
  Writer(Compiler& c, WholeMidi& out, std::span<const uint8_t> title, std::span<const uint8_t> author)
      : c_(c), out_(out), title_(title), author_(author) {}

  // `end`: where the melody's tracks end, in MIDI ticks; its last note may sound on past it.
  void Run(uint64_t end) {
    for (const Note& n : c_.notes) end = std::max(end, n.off);
    for (const Message& m : c_.messages) end = std::max(end, m.tick);
    out_.notesInMelody = int64_t(c_.notes.size());
    out_.secondsInMelody = SecondsAt(c_.tempos, end);
    uint64_t cut = CutTick();
    if (cut == UINT64_MAX && end > kMaxMidiTick) cut = kMaxMidiTick;
    if (cut != UINT64_MAX) {
      out_.cut = true;
      end = cut;
      Cut(cut);
    }
    Write(end);
  }

 private:
  static std::size_t Size(const Message& m) { return m.size ? m.size : m.poolLength; }

  // Where the melody must be cut to stay within the limit and within the
  // longest time a MIDI file can say; UINT64_MAX when it need not be.
  uint64_t CutTick() const {
    std::vector<std::pair<uint64_t, std::size_t>> costs;  // tick, bytes at most (a 4-byte delta each)
    for (const Note& n : c_.notes) costs.push_back({n.on, 7}), costs.push_back({n.off, 7});
    for (const Message& m : c_.messages) costs.push_back({m.tick, 4 + Size(m)});
    std::sort(costs.begin(), costs.end());
    const std::size_t budget = kWholeMidiLimit - kCutMargin - title_.size() - author_.size();
    std::size_t total = 0;
    for (const auto& [tick, bytes] : costs) {
      if (tick > kMaxMidiTick) return kMaxMidiTick;
      total += bytes;
      if (total > budget) return tick;
    }
    return UINT64_MAX;
  }

  // Nothing starts from the cut on; what sounds there ends there.
  void Cut(uint64_t cut) {
    std::erase_if(c_.notes, [cut](const Note& n) { return n.on >= cut; });
    for (Note& n : c_.notes) n.off = std::min(n.off, cut);
    std::erase_if(c_.messages, [cut](const Message& m) { return m.tick >= cut && m.tick > 0; });
  }

  void Write(uint64_t end) {
    std::array<std::vector<Out>, kChannels + 1> tracks;
    for (const Note& n : c_.notes) {
      tracks[n.channel].push_back({n.off, 0, n.seq, nullptr, {uint8_t(0x80 | n.channel), n.key, 0}});
      tracks[n.channel].push_back({n.on, 2, n.seq, nullptr, {uint8_t(0x90 | n.channel), n.key, n.velocity}});
    }
    for (const Message& m : c_.messages) tracks[m.channel].push_back({m.tick, 1, m.seq, &m, {}});
    out_.notes = int64_t(c_.notes.size());

    std::vector<uint8_t>& midi = out_.midi;
    midi.clear();
    int count = 1;
    for (int c = 0; c < kChannels; ++c) count += !tracks[std::size_t(c)].empty();
    midi.insert(midi.end(), {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, uint8_t(count), uint8_t(kMldWholeDivision >> 8),
                             uint8_t(kMldWholeDivision & 0xFF)});
    // The conductor first: names, tempo, markers, master settings.
    const std::size_t conductor = Begin();
    if (!title_.empty()) Text(0x03, title_);
    if (!author_.empty()) Text(0x02, author_);
    const uint64_t last = Events(tracks[kChannels]);
    AppendVlq(midi, end - last);
    midi.insert(midi.end(), {0xFF, 0x2F, 0x00});
    Finish(conductor);
    for (int c = 0; c < kChannels; ++c) {
      if (tracks[std::size_t(c)].empty()) continue;
      const std::size_t start = Begin();
      Events(tracks[std::size_t(c)]);
      midi.insert(midi.end(), {0x00, 0xFF, 0x2F, 0x00});
      Finish(start);
    }
    SmfFile smf;
    if (ReadSmf(midi, smf).empty()) out_.seconds = smf.LengthSeconds();
  }

  std::size_t Begin() {
    const std::size_t at = out_.midi.size();
    out_.midi.insert(out_.midi.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
    return at;
  }
  void Finish(std::size_t at) {
    const uint32_t n = uint32_t(out_.midi.size() - at - 8);
    for (int i = 0; i < 4; ++i) out_.midi[at + 4 + std::size_t(i)] = uint8_t(n >> (24 - 8 * i));
  }
  void Text(uint8_t type, std::span<const uint8_t> text) {
    out_.midi.insert(out_.midi.end(), {0x00, 0xFF, type});
    AppendVlq(out_.midi, text.size());
    out_.midi.insert(out_.midi.end(), text.begin(), text.end());
  }
  // The events of one track; returns the tick of the last.
  uint64_t Events(std::vector<Out>& events) {
    std::sort(events.begin(), events.end(), [](const Out& a, const Out& b) {
      if (a.tick != b.tick) return a.tick < b.tick;
      if (a.phase != b.phase) return a.phase < b.phase;
      return a.seq < b.seq;
    });
    std::vector<uint8_t>& midi = out_.midi;
    uint64_t at = 0;
    for (const Out& e : events) {
      AppendVlq(midi, e.tick - at);
      at = e.tick;
      if (!e.message) {
        midi.insert(midi.end(), e.noteBytes, e.noteBytes + 3);
      } else if (e.message->size) {
        midi.insert(midi.end(), e.message->bytes.begin(), e.message->bytes.begin() + e.message->size);
      } else {
        const auto from = c_.pool.begin() + e.message->poolOffset;
        midi.insert(midi.end(), from, from + e.message->poolLength);
      }
    }
    return at;
  }

  Compiler& c_;
  WholeMidi& out_;
  std::span<const uint8_t> title_, author_;
};

}  // namespace

void ReadMldWhole(std::span<const uint8_t> in, WholeMidi& out) {
  out = WholeMidi{};
  std::vector<RawEvent> events;
  Decoder decoder(in, out, events);
  decoder.Run();
  // The tracks' events in time order, earlier tracks first at one tick.
  std::stable_sort(events.begin(), events.end(), [](const RawEvent& a, const RawEvent& b) { return a.tick < b.tick; });
  const TimeMap time(events);
  Compiler compiler(events, time);
  compiler.Run();
  for (const auto& [what, count] : compiler.dropped_) out.dropped.push_back({what, count});
  Writer(compiler, out, decoder.title, decoder.author).Run(time.ToMidi(decoder.lastTick));
}

}  // namespace tonbo
