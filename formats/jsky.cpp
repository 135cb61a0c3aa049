#include "formats/jsky.h"

#include <algorithm>
#include <array>
#include <climits>

#include "core/byte_reader.h"
#include "core/length_fitting.h"
#include "core/stream_builder.h"
#include "core/stream_items.h"

namespace tonbo {
namespace {

constexpr int kEsc = 0x1B;
constexpr int kSO = 0x0E;
constexpr int kSI = 0x0F;
constexpr int kCommand = 0x21;  // first byte of every two-byte command
constexpr int kTie = 0x22;
constexpr uint8_t kUp = 0x22, kDown = 0x23, kMiddle = 0x24, kTriple = 0x25, kTriplet = 0x26;
constexpr uint8_t kRest = 0x23;  // rest bytes 0x23..0x26
constexpr uint8_t kNote = 0x27;  // note bytes from here on

bool IsPartStart(const ByteReader& r, std::size_t x) {
  return r.At(x) == kEsc && r.At(x + 1) == 0x24 && r.At(x + 2) == 0x44;
}

// The semitone above the register's base that a byte names as a note.
constexpr std::array<uint8_t, 256> kNoteSteps = [] {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[std::size_t(b)] = uint8_t(((b + 48) % 88) / 4);
  return t;
}();
int NoteStep(int b) { return kNoteSteps[std::size_t(b & 0xFF)]; }

// The title's text: ASCII, half-width katakana after SO, or JIS X 0208
// after ESC $ B, converted to Shift-JIS, at most 255 bytes.
void ReadTitle(const ByteReader& r, std::size_t end, FixedText& title) {
  enum class Mode { Ascii, Kana, Jis } mode = Mode::Ascii;
  std::array<uint8_t, 255> bytes{};
  std::size_t stored = 0;
  std::size_t i = 0;
  while (i < end && stored < bytes.size()) {
    const int b = r.At(i);
    if (b == kEsc && r.At(i + 1) == 0x28 && r.At(i + 2) == 0x42) {
      mode = Mode::Ascii;
      i += 3;
    } else if (b == kEsc && r.At(i + 1) == 0x24 && r.At(i + 2) == 0x42) {
      mode = Mode::Jis;
      i += 3;
    } else if (b == kSO) {
      mode = Mode::Kana;
      ++i;
    } else if (b == kSI) {
      mode = Mode::Ascii;
      ++i;
    } else if (mode == Mode::Jis) {
      if (i + 1 >= end) break;  // half a character before the first part
      const int j1 = b, j2 = r.At(i + 1);
      i += 2;
      if (stored + 2 > bytes.size()) continue;  // would end beyond byte 255
      const int s1 = j1 <= 0x5E ? (j1 - 0x21) / 2 + 0x81 : (j1 - 0x5F) / 2 + 0xE0;
      const int s2 = j1 % 2 == 1 ? j2 + (j2 <= 0x5F ? 0x1F : 0x20) : j2 + 0x7E;
      bytes[stored++] = uint8_t(s1);
      bytes[stored++] = uint8_t(s2);
    } else {
      bytes[stored++] = uint8_t(mode == Mode::Kana ? b + 0x80 : b);
      ++i;
    }
  }
  title.Assign(std::span<const uint8_t>(bytes.data(), stored));
}

constexpr std::size_t kPartStartBound = 0x1FFF9;  // no part starts beyond this stream offset
constexpr std::size_t kNoteBound = 0x1FFFA;       // reading stops after a note beyond this

}  // namespace

uint8_t JskyTempoByte(long t) {
  if (t <= 96) return 0x2B;
  if (t <= 108) return 0x2A;
  if (t <= 126) return 0x29;
  return 0x28;
}

void ReadJsky(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  StreamBuilder b(state, out);
  b.SetTempo(126);
  ByteReader r(in);
  const std::size_t len = r.size();

  std::size_t start = 0;
  while (start < len && !IsPartStart(r, start)) ++start;
  ReadTitle(r, start, state.Title);

  int k = 0;       // parts begun
  long carry = 0;  // ticks tied into the next byte
  int f = 0;       // register: -1 low, 0 middle, +1 high
  int m = 0;       // triplet counter: 3 after the triplet command, 7 after the triple command
  bool open = false;
  bool firstNote = false;

  std::size_t x = start;
  while (x < len) {
    if (IsPartStart(r, x)) {
      if (b.offset() > kPartStartBound) break;
      open = true;
      f = m = 0;
      carry = 0;
      if (k > 0) {
        b.BeginTrack(k);
      }
      ++k;
      firstNote = true;
      x += 3;
      continue;
    }
    const int c = r.At(x);
    if (!open) {
      ++x;
      continue;
    }
    if (c == kSI) {
      open = false;
      ++x;
      continue;
    }
    if (c == kCommand) {
      switch (r.At(x + 1)) {
        case 0x28: b.SetTempo(150); break;
        case 0x29: b.SetTempo(126); break;
        case 0x2A: b.SetTempo(108); break;
        case 0x2B: b.SetTempo(96); break;
        case kUp: f = 1; break;
        case kDown: f = -1; break;
        case kMiddle: f = 0; break;
        case kTriple: m = 7; break;
        case kTriplet: m = 3; break;
        default: break;
      }
      x += 2;
      continue;
    }
    ++x;
    if (c < kRest || c > 0x7F) continue;  // a lone tie byte or anything else

    int pitch = c < kNote ? 0 : 69 + 12 * f + NoteStep(c);
    static constexpr std::array<long, 4> kTicks{60, 120, 240, 480};
    long a = kTicks[std::size_t(((c < kNote ? 1 : 0) + c) % 4)];
    if (m > 0) {
      a = a * 2 / 3;
      --m;
    }
    if (k <= kTrackTables) ++state.NoteCount[std::size_t(k - 1)];
    const long d = a + carry;
    // A tie byte joins this byte to the next: a note to a note of the same
    // step, a rest to whatever follows. The end of the input joins nothing.
    const int after = r.At(x + 1);
    if (r.At(x) == kTie && after != kEndOfInput && (pitch != 0 ? NoteStep(after) == NoteStep(c) : after < kEsc)) {
      carry = d;
      continue;
    }
    carry = 0;
    if (pitch != 0) pitch = b.KeepNote(k - 1, pitch, d);
    if (pitch == 0) {
      b.AddRest(uint64_t(d));
      continue;
    }
    b.PutNoteAfterRest(pitch, uint64_t(d), firstNote, k == 1);
    // The triple command: the same note twice more. Only whole items are
    // written near the end of the stream.
    while (m > 4) {
      --m;
      if (out.length() + 3 <= out.capacity()) b.PutNoteCapped(pitch, uint64_t(d));
    }
    if (m == 4) m = 0;
    if (b.offset() > kNoteBound) break;
  }
  b.Finish(k);
}

namespace {

// The writer: the walk over the stream, the octave registers and the
// triplet groups with their snapshot.
class JskyWriter {
 public:
  JskyWriter(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in, OutputBuffer& out)
      : settings_(settings),
        s_(in.view()),
        out_(out),
        fitter_(state, {.unitsPerWhole = 960, .grid = 60, .tripletBase = 40}),
        tempoByte_(JskyTempoByte(settings.Tempo > 0 ? settings.Tempo : state.Tempo)),
        keyShift_(settings.KeyShift),
        limit_(settings.NoteLimit),
        cap_(limit_ != 0 ? limit_ : LLONG_MAX) {
    for (int p = 0; p < 128; ++p)
      shifted_[std::size_t(p)] = uint8_t(p >= 2 ? std::clamp<long>(long(p) + keyShift_, 57, 102) : p);
  }

  void Run();

 private:
  enum Register { kLowRegister = 0, kMiddleRegister = 1, kHighRegister = 2 };
  enum class Tokens { Written, Again };

  // What a rewind returns to: the item that opened the current group (and
  // where a group mended in place is written again from).
  struct Snapshot {
    std::size_t output = 0;
    std::size_t position = 2;
    FittingCarry carry;
    long long count = 0, elapsed = 0;
    int reg = kMiddleRegister;
    int pitch = 0;
  };

  static bool IsUnit(long n) { return n == 320 || n == 160 || n == 80 || n == 40; }
  static int UnitCode(long n) { return n >= 320 ? 3 : n >= 160 ? 2 : n >= 80 ? 1 : 0; }
  static int Base(int reg) { return 57 + 12 * reg; }
  // The register a note of pitch p is written in, from the current one:
  // below 69 the low one, above 90 the high one; from the low register 79
  // and up need the middle one, from the high one 80 and below.
  int RegisterFor(int p) const {
    if (p < 69) return kLowRegister;
    if (p > 90) return kHighRegister;
    if ((p >= 79 && reg_ == kLowRegister) || (p <= 80 && reg_ == kHighRegister)) return kMiddleRegister;
    return reg_;
  }

  // The byte of a note of pitch p and length code L in the current
  // register. Within the register the code is below 88 but for its top
  // step: the remainder only where it is needed.
  uint8_t NoteByte(int p, int L) const {
    int code = 4 * (p - Base(reg_)) + L + 1;
    if (code < 0 || code >= 88) [[unlikely]]
      code %= 88;
    return uint8_t(kNote + code);
  }
  void Command(uint8_t second) { out_.Put16(uint16_t(kCommand << 8 | second)); }
  void PartHead() {
    out_.Put3(kEsc, 0x24, 0x44);
    Command(tempoByte_);
  }
  // One or two register commands towards the low or high register.
  void Step(uint8_t command, int towards) {
    Command(command);
    if (reg_ != towards) reg_ += towards > reg_ ? 1 : -1;
    if (reg_ != towards) {
      Command(command);
      reg_ = towards;
    }
  }
  // The commands that move to register `to`.
  void MoveTo(int to) {
    if (to == kLowRegister) {
      Step(kDown, kLowRegister);
    } else if (to == kHighRegister) {
      Step(kUp, kHighRegister);
    } else {
      Command(kMiddle);
      reg_ = kMiddleRegister;
    }
  }
  void Title();
  // One pass or more over a note or rest item, from J1; false when the
  // writing finishes. A rewind replaces `it` (and `next`, the item after
  // it) by the item it returns to.
  bool Sound(StreamItem& it, StreamItem& next, int p);
  Tokens WriteTokens(long n, int p);
  int RestartOrGiveUp(int code, bool possible);
  bool RestartInPlace(int to);
  bool HalveInPlace();
  // A slot's byte: a rest, or a note in the current register.
  uint8_t SlotByte(int p, int L) const { return p == 0 ? uint8_t(kRest + L) : NoteByte(p, L); }

  const ExportSettings& settings_;
  std::span<const uint8_t> s_;
  OutputBuffer& out_;
  LengthFitter fitter_;
  const uint8_t tempoByte_;
  const int keyShift_;
  const long long limit_;
  const long long cap_;                 // the note limit, as one compare: none when 0
  std::array<uint8_t, 128> shifted_{};  // J5: each pitch with the key shift, in the registers' range

  int v_ = 1;  // part number
  long long count_ = 0, elapsed_ = 0;
  // The length of part 1 where the note limit cut it: the later parts end
  // there (LLONG_MAX: they do not). In part 1 its length so far is elapsed_.
  long long stop_ = LLONG_MAX;
  int reg_ = kMiddleRegister;
  // Group state: 3, 2, 1 slots left in a group of unit x_; 11, 10, 9 the
  // same with the unit halved; 6, 5 a second item of double length;
  // 0x13/0x23/0x33 (+8 halved) restart after a register change; negative:
  // items to write without triplets, rewinding first at -4 or less.
  int g_ = 0;
  long x_ = 0;
  int p1_ = 0, p2_ = 0;
  Snapshot snap_;
  // The register restarts of the current group since its snapshot.
  struct Restart {
    int code;
    long unit;
    int firstPitch, secondPitch;
    bool operator==(const Restart&) const = default;
  };
  std::array<Restart, 16> tried_{};
  int triedCount_ = 0;
};

// The group state after a register change inside a group: a restart from
// the snapshot in the new register when the slots written so far fit it,
// else -4, the group written again without triplets. What follows a restart
// depends only on the snapshot, the restart code, the group's unit and its
// first two pitches; meeting the same restart again would go round for ever (a
// first note that fits two registers, a second that fits only one of them
// and a third that needs the other), so the group is given up instead.
int JskyWriter::RestartOrGiveUp(int code, bool possible) {
  if (!possible) return -4;
  const Restart r{code, x_, p1_, p2_};
  for (int i = 0; i < triedCount_; ++i)
    if (tried_[std::size_t(i)] == r) return -4;
  if (triedCount_ == int(tried_.size())) return -4;
  tried_[std::size_t(triedCount_++)] = r;
  return code;
}

// A note past a group's first slot needs register `to`: the group restarts
// in it, or is given up. A restart is written here at once where the slots
// so far are one unit each (the usual groups: state 2 or 6 after the first
// item, 1 after the second, 9 after a halved first item): they are written
// again after the move, one byte each as before, and their lengths, the
// fitting and the count are what the rewind would find again. False when
// g_ asks for the rewind: a group given up, a group of other slots (a
// double item of an odd length, whose note the restart does not check), or
// one too near the output's end for the move to be checked here.
bool JskyWriter::RestartInPlace(int to) {
  const int state = g_;
  const int halved = g_ & 8;
  if (to == kLowRegister) {
    g_ = RestartOrGiveUp(halved + 0x13, p1_ <= 78 && p2_ <= 78);
  } else if (to == kHighRegister) {
    auto high = [](int q) { return q == 0 || q >= 81; };
    g_ = RestartOrGiveUp(halved + 0x33, high(p1_) && high(p2_));
  } else {
    auto middle = [](int q) { return q == 0 || (q >= 69 && q <= 90); };
    g_ = RestartOrGiveUp(halved + 0x23, middle(p1_) && middle(p2_));
  }
  const bool unitSlots = state == 1 || state == 2 || state == 6 || state == 9;
  if (g_ < 16 || !unitSlots || out_.length() + 4 > 0x1FFF8) return false;
  out_.SetLength(snap_.output);
  reg_ = snap_.reg;
  MoveTo(to);
  Command(kTriplet);
  const int L = UnitCode(x_);
  out_.Put(SlotByte(p1_, L));
  if (state == 9) out_.Put(uint8_t(kRest + L));  // a halved group's first item is a note and a rest
  if (state == 1) out_.Put(SlotByte(p2_, L));
  g_ = state;
  return true;
}

// The second item of a group is half its unit: the group restarts with the
// unit halved, its first item a note and a rest of the new unit. Only that
// item's byte changes and a rest byte follows, so it is written here; false
// where the rest would reach the note limit or the output's end, which the
// rewind handles.
bool JskyWriter::HalveInPlace() {
  if (count_ + 1 >= cap_ || out_.length() + 1 > 0x1FFF8) return false;
  x_ /= 2;
  const int L = UnitCode(x_);
  out_.Set(out_.length() - 1, SlotByte(p1_, L));
  out_.Put(uint8_t(kRest + L));
  ++count_;
  g_ = 9;
  return true;
}

void JskyWriter::Title() {
  const auto& t = settings_.Title.bytes;
  std::size_t w = 0;
  for (std::size_t i = 0; i < 24 && t[i] != 0;) {
    const uint8_t c = uint8_t(t[i]);
    if ((c >= 0x80 && c <= 0x9F) || c >= 0xE0) {
      if (w > 22) break;
      out_.Put(c);
      out_.Put(uint8_t(t[i + 1]));
      w += 2;
      i += 2;
    } else {
      if (w > 23) break;
      out_.Put(c);
      ++w;
      ++i;
    }
  }
}

JskyWriter::Tokens JskyWriter::WriteTokens(long n, int p) {
  const ShortRule remainderRule{.grid = 60};
  // The usual slot: a unit in a slot of its group, in the register the
  // note needs: one byte (after the triplet command at the first slot),
  // nothing left.
  if (g_ >= 1 && g_ <= 10 && g_ != 6 && IsUnit(n) && (p == 0 || RegisterFor(p) == reg_)) {
    if (g_ % 4 == 3) Command(kTriplet);
    const int L = UnitCode(n);
    out_.Put(p == 0 ? uint8_t(kRest + L) : NoteByte(p, L));
    ++count_;
    if (count_ >= cap_ || out_.length() > 0x1FFFC) [[unlikely]]
      return Tokens::Written;
    --g_;
    if (g_ % 4 == 0) g_ = 0;
    return Tokens::Written;
  }
  do {
    // 1. Length code and the amount it writes.
    int L = 0;
    long amount = n;
    if (g_ >= 1 && g_ <= 10 && g_ != 6 && IsUnit(n)) {
      L = UnitCode(n);
    } else if ((g_ == 6 || g_ == 11) && (n == 640 || n == 320 || n == 160 || n == 80)) {
      L = UnitCode(n / 2);
      amount = n / 2;
    } else {
      // Lengths below 60 occur only in a group, handled above; should one
      // get here, it is written whole as a sixteenth.
      L = n >= 480 ? 3 : n >= 240 ? 2 : n >= 120 ? 1 : 0;
      if (n >= 60) amount = 60L << L;
    }
    n -= amount;

    // 2. The byte, after the register and triplet commands it needs.
    const bool opensSlots = g_ >= 1 && g_ % 4 == 3;
    if (p == 0) {
      if (opensSlots) Command(kTriplet);
      out_.Put(uint8_t(kRest + L));
    } else {
      const int to = RegisterFor(p);
      if (to != reg_) {
        // Past a group's first slot the group restarts in the register, or
        // is given up.
        if (g_ >= 1 && g_ % 4 <= 2) [[unlikely]] {
          if (!RestartInPlace(to)) return Tokens::Again;
        } else {
          MoveTo(to);
        }
      }
      if (opensSlots) Command(kTriplet);
      out_.Put(NoteByte(p, L));
    }

    // 3. The note limit and the output bound end the item.
    ++count_;
    if (count_ >= cap_ || out_.length() > 0x1FFFC) [[unlikely]]
      return Tokens::Written;

    // 4. Slots of the group, or the remainder on the sixteenth grid.
    if (g_ >= 1) {
      if (g_ == 6 || g_ == 11) p = p2_ = 0;  // the second slot is a rest
      --g_;
      if (g_ % 4 == 0) g_ = 0;
    } else {
      if (n != 0) n = fitter_.RoundRemainder(n, remainderRule);
      if (g_ < 0) ++g_;
    }

    // 5. A note that goes on is tied to its next piece.
    if (n >= 60 && p > 0) out_.Put(kTie);
  } while (n >= 60 || n == 40);
  return Tokens::Written;
}

bool JskyWriter::Sound(StreamItem& it, StreamItem& next, int p) {
  // J1: the snapshot at an item outside any group, kept only when the item
  // opens one: the state before the item, from locals until then.
  const int pitch = p;
  FittingCarry carry;
  long long elapsed = 0;
  if (g_ == 0) carry = fitter_.carry(), elapsed = elapsed_;
  for (;;) {
    // J1: or a rewind to the snapshot.
    if (g_ <= -4 || g_ == 11 || g_ >= 16) [[unlikely]] {
      out_.SetLength(snap_.output);
      it = ItemAt(s_, snap_.position);
      next = NextItem(s_, it);
      fitter_.Restore(snap_.carry);
      count_ = snap_.count;
      elapsed_ = snap_.elapsed;
      reg_ = snap_.reg;
      p = snap_.pitch;
      if (g_ <= -4) g_ += 3;
      if (g_ >= 16) {
        MoveTo((g_ & 0x30) == 0x10 ? kLowRegister : (g_ & 0x30) == 0x30 ? kHighRegister : kMiddleRegister);
        g_ %= 16;
      }
    }

    // J2: time base and fitting; inside a group (g >= 0) the triplet
    // lengths count as whole lengths.
    const int B = g_ >= 0 ? 40 : 2560;
    fitter_.SetTripletBase(B);
    long n = fitter_.FitItem(it, next);
    if (n <= 0) [[unlikely]] {
      if (g_ < 0) ++g_;
      return true;
    }
    // J3
    elapsed_ += n;
    // J4
    n = fitter_.RoundShort(n, p != 0, ShortRule{.grid = 60, .tripletBase = B});
    if (n <= 0) [[unlikely]] {
      if (g_ < 0) ++g_;
      return true;
    }
    // J5
    p = shifted_[std::size_t(p)];

    // J6: does the item open, fill, restart or abandon a group?
    if (IsUnit(n) && g_ == 0) {
      snap_ = {out_.length(), it.offset, carry, count_, elapsed, reg_, pitch};
      triedCount_ = 0;
      g_ = 3;
      x_ = n;
      p1_ = p;
      p2_ = 0;
    } else if (IsUnit(n) && g_ == 11) {
      x_ = n / 2;
      p1_ = p;
      p2_ = 0;
    } else if (g_ < 1 || n == x_) {
      if (g_ == 2) p2_ = p;
    } else if (n == x_ / 2 && g_ == 2 && p > 0) {
      if (!HalveInPlace()) {
        g_ = 11;
        continue;
      }
    } else if (n / 2 == x_ && g_ == 2) {
      g_ = 6;
    } else {
      g_ = -4;
      continue;
    }

    // J7
    if (WriteTokens(n, p) == Tokens::Again) continue;
    // J8
    return out_.length() <= 0x1FFF8;
  }
}

void JskyWriter::Run() {
  out_.Clear();
  Title();
  PartHead();
  for (StreamItem it = ItemAt(s_, 2), next; it.kind != ItemKind::End; it = next) {
    next = NextItem(s_, it);
    int p = 0;
    if (it.kind == ItemKind::TrackEnd) [[unlikely]] {
      if (g_ <= 0) {
        if (out_.length() > 0x1FFF0) break;
        if (v_ == 1 && limit_ != 0 && count_ > limit_ && elapsed_ != 0) stop_ = elapsed_;
        count_ = elapsed_ = 0;
        fitter_.ResetPart();
        g_ = 0;
        if (++v_ > 4) break;
        if (reg_ != kMiddleRegister) Command(kMiddle);
        out_.Put(kSI);
        PartHead();
        reg_ = kMiddleRegister;
        continue;
      }
      // A group still open: write its items again without triplets.
      g_ = -6 - g_;
    } else if (!it.IsSound()) [[unlikely]] {
      continue;
    } else if (count_ >= cap_ || elapsed_ >= stop_) [[unlikely]] {
      if (v_ == 1) count_ = limit_ + 1;  // keeps MainCut at the part's end
      continue;
    } else {
      p = it.Pitch();
    }
    if (!Sound(it, next, p)) break;
  }
  out_.Put(kSI);
}

}  // namespace

void WriteJsky(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in,
               OutputBuffer& out) {
  JskyWriter(state, settings, in, out).Run();
}

}  // namespace tonbo
