#include "core/midi_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/byte_reader.h"
#include "core/smf_reader.h"
#include "core/stream_builder.h"

namespace tonbo {
namespace {

constexpr std::size_t kTrackStartLimit = 0x1FFFA;  // no track begins past it
constexpr std::size_t kNoteLimit = 0x1FFF8;        // reading stops once a note ends past it
constexpr int kNone = 255;                         // no sounding channel
constexpr int kTempoListSize = 10;
constexpr int kDefaultDivision = 240;

// A note or program event of one channel in the first walk of a track.
struct Walked {
  enum : uint8_t { kTime, kNoteOff, kNoteOn, kProgram };
  uint32_t delta;  // time since the channel's previous event
  uint8_t kind;
  uint8_t a, b;  // key and velocity, or program
};
struct Walk {
  std::array<std::vector<Walked>, 16> byChannel;
  std::array<uint64_t, 16> last{};  // when each channel's last event came
  uint64_t time = 0;                // the walk's length in time
  std::size_t chunk = SIZE_MAX;     // where its track chunk begins
  std::size_t end = 0;              // where the walk ended
  bool complete = false;
  bool ended = false;         // at the end-of-track event
  uint16_t noteChannels = 0;  // channels with note-ons
  int tempos = 0;             // tempo events
};

class MidiReader {
 public:
  MidiReader(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out, bool skipIdlePasses)
      : state_(state),
        out_(out),
        builder_(state, out),
        r_(in),
        shortCut_(std::max(0, state.ShortNoteCut)),
        lowCut_(std::max(0, state.LowNoteCut)),
        highPriority_(state.HighNotePriority != 0),
        skipIdlePasses_(skipIdlePasses) {}

  void Run() {
    while (!r_.AtEnd() && !stop_) {
      if (r_.LooksAt("MThd")) {
        Header();
      } else if (r_.LooksAt("MTrk")) {
        if (!BeginTrack()) break;
        Events();
      } else {
        SkipToNextMark();
      }
    }
    Finish();
  }

 private:
  // Bytes outside the chunks are passed over up to the next 'M', where a
  // chunk mark may begin: one search rather than two compares per byte.
  void SkipToNextMark() {
    const auto in = r_.input();
    const auto next = std::find(in.begin() + std::ptrdiff_t(r_.pos()) + 1, in.end(), uint8_t('M'));
    r_.Seek(std::size_t(next - in.begin()));
  }

  void Header() {
    const std::size_t p = r_.pos();
    if (const int f = r_.At(p + 9); f != kEndOfInput) format_ = f;
    const int hi = r_.At(p + 12), lo = r_.At(p + 13);
    if (hi != kEndOfInput && lo != kEndOfInput) division_ = hi << 8 | lo;
    if (division_ == 0) division_ = kDefaultDivision;  // no tick length at all: the common one
    state_.QuarterTicks = division_;
    // Until a tempo event says otherwise: 500000 us per quarter.
    builder_.SetTempoBytes(120);
    state_.Tempo = division_ / 2;
    pass_ = 0;
    r_.Skip(4);
    const auto length = r_.ReadBE(4);
    if (length && *length <= r_.remaining())
      r_.Skip(*length);
    else
      r_.Seek(p + 14);  // a length past the end: the tracks may still follow
  }

  bool BeginTrack() {
    if (out_.length() > kTrackStartLimit) {
      stop_ = true;
      return false;
    }
    if (!empty_) {
      // Only long rest time can fill the stream here; then reading ends.
      if (!Fits(RestBytes(rest_) + 1)) {
        stop_ = true;
        return false;
      }
      FlushRest();
      builder_.PutByte(0xFF);
      ++q_;
    }
    g_ = 0, h_ = 0, l_ = 0, t_ = kNone, pendingProgram_ = 0, rest_ = 0, running_ = 0;
    noteChannels_ = 0;
    empty_ = true;
    chunkPos_ = r_.pos();
    if (q_ <= kTrackTables) builder_.RecordTrackOffset(q_ - 1);
    r_.Skip(8);  // the chunk's length is not used: the track ends at its end-of-track event
    return true;
  }

  // The events of one track, up to its end-of-track event or the input's end.
  // A format-0 track is read once per channel: the first walk keeps each
  // channel's note and program events, and the later passes replay their
  // own channel's instead of reading the bytes again.
  void Events() {
    const bool walked = format_ == 0 && walk_.chunk == chunkPos_ && walk_.complete;
    if (walked && OwnChannelSuffices()) return ReplayChannel();
    recording_ = format_ == 0 && !walked;
    if (!recording_) return ReadEvents<false>();
    StartWalk();
    ReadEvents<true>();
    if (recording_ && !stop_) CompleteWalk(false);
    recording_ = false;
  }

  void StartWalk() {
    for (auto& list : walk_.byChannel) list.clear();
    walk_.last.fill(0);
    walk_.chunk = chunkPos_;
    walk_.complete = false;
    walk_.tempos = 0;
    walkTime_ = 0;
  }

  // The walk is whole: the passes after this one replay it.
  void CompleteWalk(bool ended) {
    walk_.end = r_.pos();
    walk_.complete = true;
    walk_.ended = ended;
    walk_.noteChannels = noteChannels_;
    walk_.time = walkTime_;
  }

  // With kRecord, the first walk of a format-0 track: it also records.
  template <bool kRecord>
  void ReadEvents() {
    while (!stop_) {
      const auto delta = ReadVlq(r_);
      if (!delta) return;
      const int b = r_.Peek();
      if (b == kEndOfInput) return;
      if (!(b == 0xFF && r_.Peek(1) == 0x2F)) {
        g_ += *delta;
        walkTime_ += *delta;
      }

      int status = running_;  // a data byte first: running status
      if (b < 0x80) {
        if (running_ == 0) {  // no status to repeat: the byte means nothing
          r_.Skip(1);
          continue;
        }
      } else {
        status = r_.Next();
        highest_ = std::max(highest_, status & 0x0F);
        if (status < 0xF0) running_ = status;
      }
      if (status >= 0xF0) {
        if (!System(status)) return;
        continue;
      }
      if (!Channel<kRecord>(status)) return;
    }
  }

  // A channel event's data bytes; false when the input ends inside them.
  template <bool kRecord>
  bool Channel(int status) {
    const std::size_t n = std::size_t(status & 0x0F);
    const int kind = status & 0xF0;
    if (kind == 0xC0 || kind == 0xD0) {
      const int p = r_.Next();
      if (p == kEndOfInput) return false;
      if (kind == 0xD0) return true;
      if constexpr (kRecord) Record(Walked::kProgram, n, p);
      Program(int(n), p);
      return true;
    }
    const auto data = r_.Take(2);
    if (data.size() < 2) return false;
    const int k = data[0], v = data[1];
    if (kind == 0x90) {
      if constexpr (kRecord) Record(Walked::kNoteOn, n, k, v);
      NoteOn(int(n), k, v);
    } else if (kind == 0x80) {
      if constexpr (kRecord) Record(Walked::kNoteOff, n, k, 0);
      NoteOff(int(n), k);
    }
    return true;  // 0xA0, 0xB0, 0xE0: nothing to do
  }

  // A system exclusive, meta or other system event; false when the input
  // ends inside it (a meta event cut short still counts with what it has).
  bool System(int status) {
    if (status == 0xF0 || status == 0xF7) {
      const auto length = ReadVlq(r_);
      if (!length) return false;
      r_.Skip(*length);
      return true;
    }
    if (status != 0xFF) return true;  // other system bytes carry nothing here
    const int type = r_.Next();
    if (type == kEndOfInput) return false;
    const auto length = ReadVlq(r_);
    const auto data = r_.Take(length.value_or(0));
    switch (type) {
      case 0x51:
        if (data.size() >= 3) {
          const uint32_t us = uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2];
          if (recording_) ++walk_.tempos;
          Tempo(us);
        }
        break;
      case 0x03:
      case 0x02: Text(type == 0x03 ? state_.Title : state_.Author, data); break;
      case 0x2F:
        if (recording_) {
          CompleteWalk(true);
          recording_ = false;
        }
        EndTrack();
        return false;
      default: break;
    }
    return true;
  }

  void Program(int n, int p) {
    // Held as P + 1 so that program 0 is told from none.
    if (format_ == 1 || (format_ == 0 && n == pass_)) pendingProgram_ = p + 1;
  }

  static void Text(FixedText& field, std::span<const uint8_t> data) {
    if (field.empty()) field.Assign(data);
  }

  // A note or program event of channel n in the first walk of a format-0
  // track, after the time since that channel's last one.
  void Record(uint8_t kind, std::size_t n, int a, int b = 0) {
    if (int(n) <= pass_) return;  // the passes only grow: this channel is never replayed
    auto& list = walk_.byChannel[n];
    uint64_t delta = walkTime_ - walk_.last[n];
    if (delta > UINT32_MAX) [[unlikely]]
      delta = RecordLongTime(list, delta);
    list.push_back({uint32_t(delta), kind, uint8_t(a), uint8_t(b)});
    walk_.last[n] = walkTime_;
  }

  // Time past 32 bits as time-only records; what is left for the event.
  [[gnu::noinline]] static uint64_t RecordLongTime(std::vector<Walked>& list, uint64_t delta) {
    for (; delta > UINT32_MAX; delta -= UINT32_MAX) list.push_back({UINT32_MAX, Walked::kTime, 0, 0});
    return delta;
  }

  // Whether this pass can replay only its own channel's events. Every other
  // event of a pass over a walked track changes nothing but the point where
  // rest time is taken from the time counter, which only a tempo event can
  // see, and only while it may still join the tempo list; the titles were
  // all taken by the first walk. Otherwise the pass reads the bytes again.
  bool OwnChannelSuffices() const { return walk_.tempos == 0 || q_ > 1 || tempoCount_ >= kTempoListSize; }

  // A later pass over a walked format-0 track from its own channel's events.
  void ReplayChannel() {
    const std::size_t c = std::size_t(pass_);
    noteChannels_ = walk_.noteChannels;
    for (const Walked& e : walk_.byChannel[c]) {
      if (stop_) return;
      g_ += e.delta;
      if (e.kind == Walked::kNoteOn)
        NoteOn(pass_, e.a, e.b);
      else if (e.kind == Walked::kNoteOff)
        NoteOff(pass_, e.a);
      else if (e.kind == Walked::kProgram)
        Program(pass_, e.a);
    }
    if (stop_) return;
    g_ += walk_.time - walk_.last[c];
    r_.Seek(walk_.end);
    if (walk_.ended) EndTrack();
  }

  void Tempo(uint32_t us) {
    if (us == 0) return;  // no length of beat: ignored
    if (!sawTempo_) {
      sawTempo_ = true;
      ApplyTempo(us);
    } else if (q_ == 1 && empty_ && tempoCount_ < kTempoListSize) {
      tempoList_[tempoCount_++] = {us, g_};
    }
  }

  void ApplyTempo(uint32_t us) {
    state_.Tempo = int(std::min<int64_t>(int64_t(division_) * 250000 / us, INT_MAX));
    builder_.SetTempoBytes(uint16_t(std::min<uint32_t>(60000000u / us, 0xFFFF)));
  }

  void EndTrack() {
    if (l_ != 0 || !empty_) {
      h_ = l_;
      Emit();
    }
    // Format 0: the track is walked again for each channel up to the
    // highest one seen. The pass only grows, so this ends after 16 passes.
    if (format_ == 0 && pass_ < highest_ && !stop_) {
      int next = pass_ + 1;
      if (skipIdlePasses_ && CanSkipPasses()) {
        while (next <= highest_ && !(noteChannels_ >> next & 1)) ++next;
      }
      if (next <= highest_) {
        pass_ = next;
        r_.Seek(chunkPos_);
      } else {
        pass_ = highest_;  // where the passes left out would have ended: later chunks start there
      }
    }
  }

  // A pass over a channel without note-ons writes nothing and changes no
  // fact, so it can be left out, unless it could still add to the tempo list
  // (no stream track has a note yet) or its track start could meet the
  // stream's limit.
  bool CanSkipPasses() const {
    if (q_ == 1 && empty_ && tempoCount_ < kTempoListSize) return false;
    const uint64_t startBytes = empty_ ? 0 : RestBytes(rest_) + 1;
    return out_.length() + startBytes <= kTrackStartLimit;
  }

  void NoteOff(int n, int k) {
    if ((n == t_ && k == l_) || t_ == kNone) {
      t_ = kNone;
      h_ = l_;
      l_ = 0;
      Emit();
    }
  }

  void NoteOn(int n, int k, int v) {
    if (v != 0) noteChannels_ |= uint16_t(1u << n);
    // A format-0 pass follows only its own channel (t_ is it or none), so
    // most note-ons of a first walk end here.
    if (format_ == 0 && n != pass_) return;
    const bool channel = format_ == 0 || (format_ == 1 && n <= t_);
    const bool priority = k > l_ || !highPriority_ || g_ > uint64_t(shortCut_);
    if (channel && priority && k > lowCut_ && v != 0) {
      t_ = n;
      h_ = l_;
      l_ = k;
      Emit();
    } else if (n == t_ && k == l_ && v == 0) {
      h_ = l_;
      l_ = 0;
      Emit();
    }
  }

  // Closes the segment of g ticks with pitch h: a note when kept, else rest
  // time. About half the segments are rest time, so that case is inline.
  void Emit() {
    if (!(h_ > lowCut_ && g_ > uint64_t(shortCut_))) {
      rest_ += g_;
      g_ = 0;
      return;
    }
    EmitNote();
  }

  [[gnu::noinline]] void EmitNote() {
    // A note that no longer fits after its rest ends the reading; the
    // stream keeps only whole items and the facts of what it holds.
    if (!Fits((pendingProgram_ != 0 ? 2 : 0) + RestBytes(rest_) + 3)) {
      stop_ = true;
      return;
    }
    const int pitch = ClampPitch(h_);
    FoldPitch(state_, q_ - 1, pitch);
    builder_.AddRest(rest_);
    rest_ = 0;
    if (empty_) builder_.NoteLeadingRest(q_ == 1);
    empty_ = false;
    if (pendingProgram_ != 0) {
      builder_.PutControl(0xFC, uint8_t(pendingProgram_ - 1));
      pendingProgram_ = 0;
    }
    if (builder_.pendingRest() > 0) builder_.FlushRest();
    builder_.PutNoteSplit(pitch, g_);
    g_ = 0;
    if (out_.length() > kNoteLimit) stop_ = true;
  }

  bool Fits(uint64_t n) const { return out_.capacity() - out_.length() >= n; }
  static uint64_t RestBytes(uint64_t ticks) {
    if (ticks <= 65535) return ticks == 0 ? 0 : 3;  // the common case, without a division
    return (ticks + 65534) / 65535 * 3;
  }

  void FlushRest() {
    builder_.AddRest(rest_);
    rest_ = 0;
    builder_.FlushRest();
  }

  void Finish() {
    if (rest_ > 0 && !empty_) FlushRest();
    if (q_ >= 2 && empty_ && out_.length() > 2 && out_.At(out_.length() - 1) == 0xFF) {
      out_.SetLength(out_.length() - 1);
      if (q_ <= kTrackTables) state_.TrackOffset[q_ - 1] = 0;  // that track does not exist
      --q_;
    }
    builder_.Finish(q_);

    // The tempo that holds where the first note starts.
    for (int j = 0; j < tempoCount_; ++j) {
      const bool last = j == tempoCount_ - 1;
      const uint64_t lead = uint64_t(state_.LeadingRest);
      if (tempoList_[j].g <= lead && ((!last && tempoList_[j + 1].g > lead) || (last && tempoCount_ < kTempoListSize)))
        ApplyTempo(tempoList_[j].us);
    }

    // Whole-note ticks that bring the tempo into the handsets' range.
    int64_t w = int64_t(division_) * 4;
    const int64_t tempo = state_.Tempo;
    for (int i = 0; i < 5; ++i) {
      const int64_t x = tempo * 960 / w;
      if (x > 180)
        w *= 2;
      else if (x < 84 && w > 1)
        w /= 2;
      else
        break;
    }
    state_.WholeNoteTicks = int(w);
    state_.Tempo = int(std::min<int64_t>(tempo * 960 / w, INT_MAX));
  }

  struct TempoChange {
    uint32_t us = 0;
    uint64_t g = 0;
  };

  ConversionState& state_;
  MelodyStream& out_;
  StreamBuilder builder_;
  ByteReader r_;
  const int shortCut_;
  const int lowCut_;
  const bool highPriority_;
  const bool skipIdlePasses_;

  int division_ = kDefaultDivision;
  int format_ = 0;
  int pass_ = 0;
  uint16_t noteChannels_ = 0;  // channels with note-ons in this walk of the track
  int highest_ = 0;
  std::size_t chunkPos_ = 0;
  int running_ = 0;
  bool stop_ = false;

  uint64_t g_ = 0;
  int l_ = 0;
  int t_ = kNone;
  int h_ = 0;
  int pendingProgram_ = 0;
  uint64_t rest_ = 0;
  int q_ = 1;
  bool empty_ = true;

  bool sawTempo_ = false;
  std::array<TempoChange, kTempoListSize> tempoList_{};
  int tempoCount_ = 0;

  Walk walk_;
  bool recording_ = false;
  uint64_t walkTime_ = 0;  // time since the walk began
};

}  // namespace

void ReadMidi(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  MidiReader(state, in, out, true).Run();
}

void ReadMidiEveryPass(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  MidiReader(state, in, out, false).Run();
}

}  // namespace tonbo
