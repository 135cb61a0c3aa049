#pragma once
// The i-melody reading rules of the first handsets' layout, as the reader
// had them before it learnt the later layout: 3-byte notes, one-byte
// lengths of the 0xF0/0xF1 blocks, fixed-size 0xF2..0xFF events, 0xDE as
// an end of track, and tracks bounded only by the tags. Kept as the oracle
// that the reader must match byte for byte on every file that holds none
// of the later constructs.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/buffer.h"
#include "core/byte_reader.h"
#include "core/conversion_state.h"
#include "core/stream_builder.h"

namespace tonbo::first_layout {
namespace detail {

inline constexpr int kIdle = -1;           // no note pending: after an end or cue event
inline constexpr int kNoChannel = 255;     // before any "melo": no channel is read
inline constexpr int kStartChannel = 255;  // the last taken channel at a track start
inline constexpr std::size_t kStreamBound = 0x1FFF8;

// The General MIDI program of the handset's own instruments 1..6.
inline int GeneralMidiProgram(int x) {
  switch (x) {
    case 2:
      return 8;
    case 3:
      return 16;
    case 4:
      return 24;
    case 5:
      return 15;
    case 6:
      return 74;
    default:
      return 1;
  }
}

class MldReader {
 public:
  MldReader(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out)
      : state_(state), r_(in), b_(state, out) {}

  void Run();

 private:
  std::size_t End() const { return r_.size(); }
  std::size_t StepAt(std::size_t x);
  std::size_t NoteRun(std::size_t x);
  std::size_t Melo(std::size_t x);
  std::size_t TextChunk(std::size_t x, FixedText& text);
  std::size_t Sorc(std::size_t x);
  std::size_t Trac(std::size_t x);
  std::size_t SkipChunk(std::size_t x);
  std::size_t Event(std::size_t x);
  void Note(int s, int gate);
  // Returns true when the scan goes back to the track's start.
  bool EndOrCue();
  void Close(int q);
  bool MayRescan();

  ConversionState& state_;
  ByteReader r_;
  StreamBuilder b_;
  bool stop_ = false;

  bool multi_ = false;
  int c_ = kNoChannel;
  int highest_ = 0;
  int tempoTaken_ = 0;
  int k_ = 0;

  // The track being read.
  bool inside_ = false;
  int pitch_ = 0;        // P: 0 rest, kIdle, or the sounding pitch
  int64_t elapsed_ = 0;  // D
  int64_t gateSum_ = 0;  // E
  int64_t gate_ = 0;     // G
  int lastChannel_ = kStartChannel;
  int program_ = 0, bank_ = 0, volume_ = 0;
  bool firstNote_ = false;
  std::size_t trackStart_ = 0;

  // Each pass back to a track start must read a higher channel than the
  // last pass back to the same start, so the re-reading always ends.
  std::size_t rescanStart_ = SIZE_MAX;
  int rescanChannel_ = -1;
};

inline void MldReader::Run() {
  // The resolution when the file has no tempo event.
  state_.WholeNoteTicks = 192;
  state_.QuarterTicks = 48;
  std::size_t x = 0;
  while (!stop_) {
    if (x >= End()) {
      // A one-track file without end event: the next channel reads the chunk again.
      if (!multi_ && inside_ && c_ < highest_ && MayRescan()) {
        ++c_;
        x = trackStart_;
        continue;
      }
      break;
    }
    if (inside_) {
      x = NoteRun(x);
      if (stop_ || x >= End()) continue;
    }
    x = StepAt(x);
  }
  b_.Finish(k_);
}

// The bulk of a track: note events whose delta byte cannot start a tag.
inline std::size_t MldReader::NoteRun(std::size_t x) {
  const std::span<const uint8_t> in = r_.input();
  while (x + 3 <= in.size()) {
    const uint8_t delta = in[x];
    const uint8_t s = in[x + 1];
    if (delta == 'm' || delta == 't' || delta == 'c' || delta == 's' || s == 0xFF) break;
    elapsed_ += delta;
    Note(s, in[x + 2]);
    x += 3;
    if (stop_) break;
  }
  return x;
}

inline std::size_t MldReader::StepAt(std::size_t x) {
  r_.Seek(x);
  switch (r_.Peek()) {
    case 'm':
      if (r_.LooksAt("melo")) return Melo(x);
      break;
    case 't':
      if (r_.LooksAt("titl")) return TextChunk(x, state_.Title);
      if (r_.LooksAt("trac")) return Trac(x);
      break;
    case 'c':
      if (r_.LooksAt("copy")) return TextChunk(x, state_.Author);
      break;
    case 's':
      if (r_.LooksAt("sorc")) return Sorc(x);
      break;
    default:
      break;
  }
  return inside_ ? Event(x) : SkipChunk(x);
}

inline std::size_t MldReader::Melo(std::size_t x) {
  multi_ = r_.Peek(12) > 1;
  if (!multi_) c_ = 0;
  return x + 13;
}

// A chunk's 2-byte length; nullopt when the input ends first.
inline std::optional<std::size_t> ChunkLength(const ByteReader& r) {
  const int hi = r.Peek(4), lo = r.Peek(5);
  if (hi == kEndOfInput || lo == kEndOfInput) return std::nullopt;
  return std::size_t(hi << 8 | lo);
}

inline std::size_t MldReader::TextChunk(std::size_t x, FixedText& text) {
  const auto n = ChunkLength(r_);
  if (!n) return End();
  // A length running past the data keeps what is there and ends the scan.
  r_.Skip(6);
  text.Assign(r_.Take(std::min<std::size_t>(*n, 255)));
  return x + 6 + *n;
}

inline std::size_t MldReader::Sorc(std::size_t x) {
  const auto n = ChunkLength(r_);
  if (!n) return End();
  // The flag byte is read even from an empty chunk.
  if (const int flags = r_.Peek(6); flags != kEndOfInput) state_.TransferProhibited = uint8_t(flags & 1);
  return x + 6 + *n;
}

inline std::size_t MldReader::Trac(std::size_t x) {
  if (k_ > 0) {
    if (pitch_ != 0 && pitch_ != kIdle) {
      // The sounding note ends with its gates.
      gateSum_ += gate_;
      gate_ = 0;
      elapsed_ = gateSum_;
      const int q = pitch_;
      pitch_ = kIdle;
      Close(q);
      if (stop_) return x;
    }
    b_.BeginTrack(k_);
  } else {
    b_.RecordTrackOffset(0);
  }
  ++k_;
  trackStart_ = x;
  inside_ = true;
  pitch_ = 0;
  elapsed_ = gateSum_ = gate_ = 0;
  lastChannel_ = kStartChannel;
  program_ = bank_ = volume_ = 0;
  firstNote_ = true;
  return x + 8;
}

inline std::size_t MldReader::SkipChunk(std::size_t x) {
  const auto n = ChunkLength(r_);
  if (!n) return End();
  return x + 6 + *n;
}

inline std::size_t MldReader::Event(std::size_t x) {
  const int delta = r_.Peek(0);
  const int s = r_.Peek(1);
  const int a = r_.Peek(2);
  if (s == kEndOfInput || a == kEndOfInput) return End();
  if (s < 0xFF) {
    elapsed_ += delta;
    Note(s, a);
    return x + 3;
  }
  const int type = a;
  std::size_t size = 4;
  if (type == 0xF0 || type == 0xF1) {
    const int low = r_.Peek(4);  // only the low byte of the length counts
    if (low == kEndOfInput) return End();
    size = 5 + std::size_t(low);
  } else if (type >= 0xF2) {
    size = 5;
  }
  if (size > r_.remaining()) return End();  // an event cut off by the end
  const int v = r_.Peek(3);
  elapsed_ += delta;
  if (type >= 0xC0 && type <= 0xCF) {
    if (tempoTaken_ == 0) {
      tempoTaken_ = v;
      b_.SetTempo(v);
      state_.QuarterTicks = 6 << (type & 0x0F);
      state_.WholeNoteTicks = 4 * state_.QuarterTicks;
    }
  } else if (type == 0xDF || type == 0xDE) {
    inside_ = false;
    if (EndOrCue()) return trackStart_;
  } else if (type == 0xD0 && v == 1) {
    if (EndOrCue()) return trackStart_;
  } else if (type >= 0xE0 && type <= 0xE2) {
    if (multi_ || (v >> 6) == c_) {
      if (type == 0xE0) program_ = (v & 0x3F) + 1;
      if (type == 0xE1) bank_ = v & 0x03;
      if (type == 0xE2) volume_ = (v & 0x3F) + 1;
    }
  }
  return x + size;
}

inline void MldReader::Note(int s, int gate) {
  const int ch = s >> 6;
  const int pitch = (s & 0x3F) + 45;
  highest_ = std::max(highest_, ch);
  if (k_ <= kTrackTables && (multi_ || ch == k_ - 1)) ++state_.NoteCount[k_ - 1];
  // Multi-track files merge the channels: a channel takes over only when it
  // is not above the last taken one; rests only add time.
  const bool taken = multi_ ? gate != 0 && (ch <= lastChannel_ || pitch_ == 0) : ch == c_;
  if (!taken) return;
  lastChannel_ = ch;
  gateSum_ += gate_;
  const int q = pitch_;
  pitch_ = gate != 0 ? pitch : 0;
  gate_ = gate;
  Close(q);
}

inline bool MldReader::EndOrCue() {
  const int q = pitch_;
  pitch_ = kIdle;
  gateSum_ += gate_;
  gate_ = 0;
  elapsed_ = std::max(elapsed_, gateSum_);
  Close(q);
  if (stop_) return false;
  if (!multi_ && !inside_ && c_ < highest_ && MayRescan()) {
    ++c_;
    return true;
  }
  return false;
}

inline bool MldReader::MayRescan() {
  const int next = c_ + 1;
  if (trackStart_ == rescanStart_ && next <= rescanChannel_) return false;
  rescanStart_ = trackStart_;
  rescanChannel_ = next;
  return true;
}

inline void MldReader::Close(int q) {
  // The same pitch struck again while it still sounds: one longer note.
  if (gateSum_ > elapsed_ && q == pitch_) {
    gateSum_ = elapsed_;
    return;
  }
  q = q == kIdle || q == 0 ? 0 : b_.KeepNote(k_ - 1, q, elapsed_);
  if (q == 0) {
    b_.AddRest(uint64_t(elapsed_));
    elapsed_ = 0;
    return;
  }
  if (firstNote_) {
    b_.NoteLeadingRest(k_ == 1);
    firstNote_ = false;
  }
  if (program_ > 0) {
    const int x = (bank_ & 1) * 64 + program_;
    if (bank_ & 2) {
      b_.PutControl(0xFC, uint8_t(x - 1));
    } else {
      b_.PutControl(0xFA, uint8_t(x - 1));
      b_.PutControl(0xFC, uint8_t(GeneralMidiProgram(x)));
    }
    program_ = bank_ = 0;
  }
  if (volume_ > 0) {
    b_.PutControl(0xFB, uint8_t((volume_ - 1) * 2));
    volume_ = 0;
  }
  if (b_.pendingRest() > 0) b_.FlushRest();
  // A gate shorter than the time to the next note leaves a rest after it.
  int64_t length = elapsed_, rest = 0;
  if (elapsed_ - 2 > gateSum_) {
    length = gateSum_ + 1;
    rest = elapsed_ - gateSum_ - 1;
  }
  gateSum_ = 0;
  b_.PutNoteSplit(q, uint64_t(length));
  b_.AddRest(uint64_t(rest));
  elapsed_ = 0;
  if (b_.offset() > kStreamBound) stop_ = true;
}

}  // namespace detail

inline void ReadMld(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  detail::MldReader reader(state, in, out);
  reader.Run();
}

}  // namespace tonbo::first_layout
