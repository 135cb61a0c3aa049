#include "formats/mld_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "core/byte_reader.h"
#include "core/stream_builder.h"
#include "formats/mld_events.h"

namespace tonbo {
namespace {

constexpr int kIdle = -1;           // no note pending: after an end or cue event
constexpr int kNoChannel = 255;     // before any "melo": no channel is read
constexpr int kStartChannel = 255;  // the last taken channel at a track start
constexpr std::size_t kStreamBound = 0x1FFF8;
// Ticks per quarter note of a timebase code, noting a 15 x 2^n base.
int QuarterTicksOf(int type, unsigned& later) {
  if (MldFifteenBase(type)) later |= kMldFifteenBase;
  return MldQuarterTicks(type);
}

class MldReader {
 public:
  MldReader(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out)
      : state_(state), r_(in), b_(state, out) {}

  unsigned Run();

 private:
  std::size_t End() const { return r_.size(); }
  std::size_t StepAt(std::size_t x);
  std::size_t NoteRun(std::size_t x);
  std::size_t Melo(std::size_t x);
  std::size_t TextChunk(std::size_t x, FixedText& text);
  std::size_t Sorc(std::size_t x);
  std::size_t Trac(std::size_t x);
  void SetChunkEnd(std::size_t x);
  std::size_t ChunkEnd(std::size_t x);
  std::size_t OtherChunk(std::size_t x);
  std::size_t Event(std::size_t x);
  std::size_t Meta(std::size_t x, std::size_t avail);
  std::size_t Resource(std::size_t x, std::size_t avail);
  std::size_t CutOff();
  void AddDelta(int delta) {
    elapsed_ += delta + highDelta_;
    highDelta_ = 0;
  }
  void Note(int s, int gate, int shift);
  void Sound(int ch, int pitch, int gate);
  // Returns true when the scan goes back to the track's start.
  bool EndOrCue();
  bool ClosePendingNote();
  void Close(int q);
  bool MayRescan();

  ConversionState& state_;
  ByteReader r_;
  StreamBuilder b_;
  bool stop_ = false;
  unsigned later_ = 0;  // MldLater bits met

  bool multi_ = false;
  int c_ = kNoChannel;
  int highest_ = 0;
  int tempoTaken_ = 0;
  int k_ = 0;
  MldLayout layout_;

  // The track being read.
  bool inside_ = false;
  int pitch_ = 0;          // P: 0 rest, kIdle, or the sounding pitch
  int64_t elapsed_ = 0;    // D
  int64_t gateSum_ = 0;    // E
  int64_t gate_ = 0;       // G
  int64_t highDelta_ = 0;  // 256 x the high byte for the next event's delta
  int lastChannel_ = kStartChannel;
  int program_ = 0, bank_ = 0, volume_ = 0;
  bool firstNote_ = false;
  std::size_t trackStart_ = 0;
  // Where the track's events end: the chunk's end when its length ends
  // cleanly (byLength_), else the input's end and the tags bound the track.
  std::size_t end_ = 0;
  bool byLength_ = false;

  // Each pass back to a track start must read a higher channel than the
  // last pass back to the same start, so the re-reading always ends.
  std::size_t rescanStart_ = SIZE_MAX;
  int rescanChannel_ = -1;
};

unsigned MldReader::Run() {
  // The resolution when the file has no tempo event.
  state_.WholeNoteTicks = 192;
  state_.QuarterTicks = 48;
  std::size_t x = 0;
  while (!stop_) {
    if (inside_ && x >= end_) {
      x = ChunkEnd(x);
      continue;
    }
    if (x >= End()) break;
    if (inside_) {
      x = NoteRun(x);
      if (stop_ || x >= end_) continue;
    }
    x = StepAt(x);
  }
  b_.Finish(k_);
  return later_;
}

// The bulk of a track: note events whose delta byte cannot start a tag.
std::size_t MldReader::NoteRun(std::size_t x) {
  // 4-byte notes and a pending high delta byte go one by one.
  if (layout_.noteSize != 3 || highDelta_ != 0) return x;
  // Locals: the notes written may alias members.
  const std::span<const uint8_t> in = r_.input();
  const std::size_t end = end_;
  const int resource = layout_.resourceStatus;
  if (multi_) {
    while (x + 3 <= end) {
      const uint8_t delta = in[x];
      const uint8_t s = in[x + 1];
      if (delta == 'm' || delta == 't' || delta == 'c' || delta == 's' || s == 0xFF || s == resource) break;
      elapsed_ += delta;
      Note(s, in[x + 2], 0);
      x += 3;
      if (stop_) break;
    }
    return x;
  }
  // A pass over one channel: another channel's note only adds its time and
  // is counted, in locals until a note of the channel read comes.
  int64_t elapsed = elapsed_;
  int highest = highest_;
  int counted = 0;  // notes of the channel whose count the track keeps
  const int countedChannel = k_ - 1;
  while (x + 3 <= end) {
    const uint8_t delta = in[x];
    const uint8_t s = in[x + 1];
    if (delta == 'm' || delta == 't' || delta == 'c' || delta == 's' || s == 0xFF || s == resource) break;
    elapsed += delta;
    const int ch = s >> 6;
    highest = std::max(highest, ch);
    counted += ch == countedChannel;
    x += 3;
    if (ch != c_) continue;
    elapsed_ = elapsed;
    Sound(ch, (s & 0x3F) + 45, in[x - 1]);
    elapsed = elapsed_;
    if (stop_) break;
  }
  elapsed_ = elapsed;
  highest_ = highest;
  if (k_ <= kTrackTables) state_.NoteCount[std::size_t(k_ - 1)] += counted;
  return x;
}

std::size_t MldReader::StepAt(std::size_t x) {
  r_.Seek(x);
  if (inside_ && byLength_ && x != trackStart_) {
    // Inside a chunk read by its length every byte is an event (a pass
    // back to the track's start begins at the chunk's tag).
    if (MldLooksAtTag(r_)) later_ |= kMldTagInChunk;
    return Event(x);
  }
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
    default: break;
  }
  return inside_ ? Event(x) : OtherChunk(x);
}

std::size_t MldReader::Melo(std::size_t x) {
  multi_ = r_.Peek(12) > 1;
  if (!multi_) c_ = 0;
  return x + 13;
}

std::size_t MldReader::TextChunk(std::size_t x, FixedText& text) {
  const auto n = MldChunkLength(r_);
  if (!n) return End();
  // A length running past the data keeps what is there and ends the scan.
  r_.Skip(6);
  text.Assign(r_.Take(std::min<std::size_t>(*n, 255)));
  return x + 6 + *n;
}

std::size_t MldReader::Sorc(std::size_t x) {
  const auto n = MldChunkLength(r_);
  if (!n) return End();
  // The flag byte is read even from an empty chunk.
  if (const int flags = r_.Peek(6); flags != kEndOfInput) state_.TransferProhibited = uint8_t(flags & 1);
  return x + 6 + *n;
}

// The sounding note ends with its gates, as the next "trac" ends it.
bool MldReader::ClosePendingNote() {
  if (pitch_ == 0 || pitch_ == kIdle) return false;
  gateSum_ += gate_;
  gate_ = 0;
  elapsed_ = gateSum_;
  const int q = pitch_;
  pitch_ = kIdle;
  Close(q);
  return true;
}

std::size_t MldReader::Trac(std::size_t x) {
  if (k_ > 0) {
    ClosePendingNote();
    if (stop_) return x;
    b_.BeginTrack(k_);
  } else {
    b_.RecordTrackOffset(0);
  }
  ++k_;
  trackStart_ = x;
  inside_ = true;
  pitch_ = 0;
  elapsed_ = gateSum_ = gate_ = highDelta_ = 0;
  lastChannel_ = kStartChannel;
  program_ = bank_ = volume_ = 0;
  firstNote_ = true;
  SetChunkEnd(x);
  return x + 8;
}

// A chunk's length ends cleanly at the end of the input, at the next
// chunk's tag, or right after an end-of-track event; then the events are
// read by that length. Any other length is not trusted and the tags bound
// the track.
void MldReader::SetChunkEnd(std::size_t x) {
  const auto trusted = MldTrustedChunkEnd(r_, x);
  end_ = trusted.value_or(End());
  byLength_ = trusted.has_value();
}

// The track's events have ended without an end event. The next "trac"
// closes the track as the tags always did; otherwise the next channel
// reads the chunk again, and the last pass keeps its sounding note.
std::size_t MldReader::ChunkEnd(std::size_t x) {
  r_.Seek(x);
  if (r_.LooksAt("trac")) return Trac(x);
  if (x < End()) later_ |= kMldChunkEnd;
  if (!multi_ && c_ < highest_ && MayRescan()) {
    ++c_;
    return trackStart_;
  }
  if (ClosePendingNote()) later_ |= kMldKeptLastNote;
  inside_ = false;
  highDelta_ = 0;
  return x;
}

// A chunk outside the tracks: "adat" has a 4-byte length; "note" and
// "exst" say how later events are laid out; the rest is skipped.
std::size_t MldReader::OtherChunk(std::size_t x) {
  if (r_.LooksAt("adat")) {
    later_ |= kMldAudioChunk;
    state_.UnplayedVoiceData = 1;
    r_.Skip(4);
    const auto length = r_.ReadBE(4);
    if (!length || *length > End() - x - 8) return End();
    return x + 8 + *length;
  }
  const auto n = MldChunkLength(r_);
  if (!n) return End();
  if (MldTakeLayoutChunk(r_, layout_)) later_ |= kMldFourByteNotes;
  return x + 6 + *n;
}

// An event cut off by the end of the track's events.
std::size_t MldReader::CutOff() {
  if (end_ < End()) later_ |= kMldChunkEnd;
  return end_;
}

std::size_t MldReader::Event(std::size_t x) {
  const std::size_t avail = end_ - x;
  if (avail < 2) return CutOff();
  const int s = r_.Peek(1);
  if (s == 0xFF) return Meta(x, avail);
  if (s == layout_.resourceStatus) return Resource(x, avail);
  if (avail < layout_.noteSize) return CutOff();
  AddDelta(r_.Peek(0));
  const int shift = layout_.noteSize == 4 ? kMldOctaveShift[std::size_t(r_.Peek(3) & 3)] : 0;
  Note(s, r_.Peek(2), shift);
  return x + layout_.noteSize;
}

// 0xFF, a type and one value byte; types 0xF0..0xFF take a 2-byte length
// and that many bytes instead.
std::size_t MldReader::Meta(std::size_t x, std::size_t avail) {
  if (avail < 3) return CutOff();
  const int type = r_.Peek(2);
  std::size_t size = 4;
  if (type >= 0xF0) {
    if (avail < 5) return CutOff();
    const int hi = r_.Peek(3), lo = r_.Peek(4);
    // The first layout counted only the low byte for 0xF0 and 0xF1, and no
    // data bytes for the others.
    if (type <= 0xF1 ? hi != 0 : (hi | lo) != 0) later_ |= kMldLongBlock;
    if ((hi | lo) != 0) state_.UnplayedVoiceData = 1;
    size = MldMetaSize(type, hi, lo);
  }
  if (size > avail) return CutOff();
  const int v = r_.Peek(3);
  AddDelta(r_.Peek(0));
  if (type >= 0xC0 && type <= 0xCF) {
    if (tempoTaken_ == 0) {
      tempoTaken_ = v;
      b_.SetTempo(v);
      state_.QuarterTicks = QuarterTicksOf(type, later_);
      state_.WholeNoteTicks = 4 * state_.QuarterTicks;
    }
  } else if (type == 0xDF) {
    inside_ = false;
    if (EndOrCue()) return trackStart_;
    if (!byLength_) return x + size;
    // The chunk's length bounds it: what follows the end event is skipped.
    if (x + size != end_) later_ |= kMldChunkEnd;
    return end_;
  } else if (type == 0xD0 && v == 1) {
    // While a note sounds the cue changes no time: the deltas alone place
    // the notes.
    if (pitch_ > 0 && gateSum_ + gate_ > elapsed_) {
      later_ |= kMldCueInNote;
    } else if (EndOrCue()) {
      return trackStart_;
    }
  } else if (type == 0xDE) {
    later_ |= kMldNoOp;
  } else if (type == 0xDC) {
    if (v != 0) later_ |= kMldHighDelta;
    highDelta_ = int64_t(v) << 8;
  } else if (type >= 0xE0 && type <= 0xE2) {
    if (multi_ || (v >> 6) == c_) {
      if (type == 0xE0) program_ = (v & 0x3F) + 1;
      if (type == 0xE1) bank_ = v & 0x03;
      if (type == 0xE2) volume_ = (v & 0x3F) + 1;
    }
  }
  return x + size;
}

// 0x7F and a command: commands 0xF0..0xFF take a 2-byte length and that
// many bytes, commands below 0x80 a byte and the "exst" extension bytes,
// the others one byte. The voice they start or stop is not played.
std::size_t MldReader::Resource(std::size_t x, std::size_t avail) {
  later_ |= kMldResource;
  state_.UnplayedVoiceData = 1;
  if (avail < 3) return CutOff();
  const int command = r_.Peek(2);
  if (command >= 0xF0 && avail < 5) return CutOff();
  const std::size_t size = MldResourceSize(command, r_.Peek(3), r_.Peek(4), layout_);
  if (size > avail) return CutOff();
  AddDelta(r_.Peek(0));
  return x + size;
}

void MldReader::Note(int s, int gate, int shift) {
  const int ch = s >> 6;
  highest_ = std::max(highest_, ch);
  if (k_ <= kTrackTables && (multi_ || ch == k_ - 1)) ++state_.NoteCount[k_ - 1];
  // Multi-track files merge the channels: a channel takes over only when it
  // is not above the last taken one; rests only add time.
  const bool taken = multi_ ? gate != 0 && (ch <= lastChannel_ || pitch_ == 0) : ch == c_;
  if (taken) Sound(ch, (s & 0x3F) + 45 + shift, gate);
}

// A note or rest of the channel read, after the note before it.
void MldReader::Sound(int ch, int pitch, int gate) {
  lastChannel_ = ch;
  gateSum_ += gate_;
  const int q = pitch_;
  pitch_ = gate != 0 ? pitch : 0;
  gate_ = gate;
  Close(q);
}

bool MldReader::EndOrCue() {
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

bool MldReader::MayRescan() {
  const int next = c_ + 1;
  if (trackStart_ == rescanStart_ && next <= rescanChannel_) return false;
  rescanStart_ = trackStart_;
  rescanChannel_ = next;
  return true;
}

void MldReader::Close(int q) {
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
      b_.PutControl(0xFC, uint8_t(MldBuiltInToneProgram(x).value_or(1)));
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

}  // namespace

void ReadMld(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) { ReadMldNoting(state, in, out); }

unsigned ReadMldNoting(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  MldReader reader(state, in, out);
  return reader.Run();
}

}  // namespace tonbo
