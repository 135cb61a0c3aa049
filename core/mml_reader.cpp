#include "core/mml_reader.h"

#include <algorithm>
#include <array>

#include "core/stream_builder.h"

namespace tonbo {
namespace {

// Shift-JIS (code page 932) characters the dialect knows.
constexpr std::string_view kFullDot = "\x81\x44";     // ．
constexpr std::string_view kFullSharp = "\x81\x94";   // ＃
constexpr std::string_view kWhiteUp = "\x81\xA2";     // △
constexpr std::string_view kBlackUp = "\x81\xA3";     // ▲
constexpr std::string_view kWhiteDown = "\x81\xA4";   // ▽
constexpr std::string_view kBlackDown = "\x81\xA5";   // ▼
constexpr std::string_view kWhiteCircle = "\x81\x9B"; // ○
constexpr std::string_view kBlackCircle = "\x81\x9C"; // ●
constexpr std::string_view kRestKanji = "\x8B\x78";   // 休
constexpr uint8_t kFullDigitLead = 0x82;              // ０..９ are 0x82 0x4F..0x82 0x58
constexpr std::string_view kWholeKanji = "\x91\x53";  // 全, read as the digit 1

struct JapaneseName {
  std::string_view bytes;
  int offset;  // semitones above C
};
constexpr JapaneseName kJapaneseNames[] = {
    {"\x83\x68", 0},          // ド
    {"\x83\x8C", 2},          // レ
    {"\x83\x7E", 4},          // ミ
    {"\x83\x74\x83\x40", 5},  // ファ
    {"\x83\x5C", 7},          // ソ
    {"\x83\x89", 9},          // ラ
    {"\x83\x56", 11},         // シ
};

// The names' offsets by their second byte (-1: none); ファ also needs its
// third and fourth bytes.
constexpr uint8_t kNameLead = 0x83;
constexpr int kFaOffset = 5;
struct NameTable {
  std::array<int8_t, 256> offset{};
  constexpr NameTable() {
    offset.fill(-1);
    for (const auto& name : kJapaneseNames) offset[uint8_t(name.bytes[1])] = int8_t(name.offset);
  }
};
constexpr NameTable kNameBySecond;

// Digits beyond this cannot change a clamped value; saturating keeps long
// digit runs from overflowing.
constexpr int64_t kNumberCeiling = int64_t(1) << 40;
// Lengths saturate far above what a stream can hold (0x20000 bytes of
// 65535-tick items), so "L.*127" repeated cannot overflow.
constexpr int64_t kLengthCeiling = int64_t(1) << 36;

constexpr int kLetterOffsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G

bool IsLeadByte(int c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsPair(int first, int second, std::string_view pair) {
  return first == uint8_t(pair[0]) && second == uint8_t(pair[1]);
}
int Fold(int c) { return c & ~0x20; }
bool IsNoteLetter(int c) {
  const int u = Fold(c);
  return c >= 0 && u >= 'A' && u <= 'G';
}

// The General MIDI program for an i-melody program number.
int GmProgramForMld(int m) {
  static constexpr int kLow[6] = {1, 8, 16, 24, 15, 74};
  if (m < 6) return kLow[m];
  return m < 128 ? 1 : m - 128;
}

// Which bytes can continue a note, so that the common case (none) costs
// one look-up.
enum : uint8_t { kModifierByte = 1, kNumberByte = 2, kLengthTail = 4, kChordByte = 8 };
constexpr uint8_t kNoteByte = kModifierByte | kNumberByte | kLengthTail | kChordByte;  // a note may go on
struct ByteClasses {
  std::array<uint8_t, 256> c{};
  constexpr ByteClasses() {
    for (int b : {int('#'), int('+'), int('-'), int('>'), int('<'), 0x81}) c[std::size_t(b)] |= kModifierByte;
    for (int b = '0'; b <= '9'; ++b) c[std::size_t(b)] |= kNumberByte;
    for (int b : {int('-'), int('+'), 0x82, 0x91}) c[std::size_t(b)] |= kNumberByte;
    for (int b : {int('.'), int('*'), int('&'), int('^'), 0x81}) c[std::size_t(b)] |= kLengthTail;
    c[std::size_t('=')] |= kChordByte;
  }
};
constexpr ByteClasses kByteClasses;
inline bool HasClass(int c, uint8_t cls) { return c >= 0 && (kByteClasses.c[std::size_t(c)] & cls) != 0; }

// 960 div n, from a table for the usual note values: a division is the
// slowest step of reading a note.
struct WholeDivisions {
  std::array<uint16_t, 193> q{};
  constexpr WholeDivisions() {
    for (int n = 1; n < 193; ++n) q[std::size_t(n)] = uint16_t(960 / n);
  }
};
constexpr WholeDivisions kWholeDiv;
inline int64_t WholeDiv(int64_t n) { return n < 193 ? kWholeDiv.q[std::size_t(n)] : 960 / int32_t(n); }

// ParseMmlNumber, advancing the cursor past what it read.
[[gnu::always_inline]] inline int64_t ReadNumber(ByteReader& r, int64_t min, int64_t max) {
  if (!HasClass(r.Peek(), kNumberByte)) return std::clamp<int64_t>(0, min, max);
  bool negative = false;
  if (r.Peek() == '-' || r.Peek() == '+') negative = r.Next() == '-';
  int64_t v = 0;
  for (;;) {
    const int c = r.Peek();
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
      r.Skip(1);
    } else if (c == kFullDigitLead && r.Peek(1) >= 0x4F && r.Peek(1) <= 0x58) {
      digit = r.Peek(1) - 0x4F;
      r.Skip(2);
    } else if (c == 0x91 && r.LooksAt(kWholeKanji)) {
      digit = 1;
      r.Skip(2);
    } else {
      break;
    }
    v = std::min(v * 10 + digit, kNumberCeiling);
  }
  if (negative) v = -v;
  return std::clamp(v, min, max);
}

// ParseMmlLength, advancing the cursor past what it read.
[[gnu::always_inline]] inline int64_t ReadLength(ByteReader& r, int64_t fallback) {
  int64_t total = 0;
  for (;;) {
    const std::size_t start = r.pos();
    const int64_t n = ReadNumber(r, 1, 32767);
    int64_t ticks = r.pos() != start ? WholeDiv(n) : fallback;
    const int c = r.Peek();
    if (!HasClass(c, kLengthTail)) return std::min(total + ticks, kLengthCeiling);
    if (c == '.') {
      ticks = ticks * 3 / 2;
      r.Skip(1);
    } else if (c == 0x81 && r.LooksAt(kFullDot)) {
      ticks = ticks * 3 / 2;
      r.Skip(2);
    }
    if (r.Peek() == '*') {
      r.Skip(1);
      ticks = std::min(ticks * ReadNumber(r, 1, 127), kLengthCeiling);
    }
    total = std::min(total + ticks, kLengthCeiling);
    if (r.Peek() != '&' && r.Peek() != '^') break;
    r.Skip(1);
  }
  return total;
}

struct TrackState {
  int octave = 6;
  int64_t defaultLength = 240;
  int key = 0;
  int velocity = -1;     // pending 0xFB value, -1 none
  int program = -1;      // pending 0xFC value
  int mldProgram = -1;   // pending 0xFA/0xFC pair
  int gate = 0;          // 0 none, else 1..8
};

// The hot path keeps the cursor in a local of Run() and passes it by
// reference only to functions inlined into it, so that it stays in
// registers; the rare paths take it by value and hand it back.
#define TONBO_HOT [[gnu::always_inline]] inline

class MmlReader {
 public:
  MmlReader(ConversionState& state, MelodyStream& out) : state_(state), b_(state, out) {}

  void Run(ByteReader r) {
    while (!r.AtEnd() && !stop_) {
      if (r.Peek() <= ' ') {
        r.Skip(1);  // spaces, line ends and control bytes are never commands
        continue;
      }
      Step(r);
    }
    b_.Finish(track_);
  }

 private:
  TONBO_HOT void Step(ByteReader& r) {
    const int c = r.Peek();
    if (unsigned(Fold(c) - 'A') < 26) return Command(r, c);  // the usual case first
    if (c == '/' && (r.Peek(1) == '*' || r.Peek(1) == '/')) {
      r = Comment(r);
      return;
    }
    if (c == ';') {
      r = Comment(r);
      return;
    }
    if (c == '\'') {
      r = QuotedString(r);
      return;
    }
    if (c == '{') {
      r.Skip(1);
      OpenBrace();
      return;
    }
    if (c == '}') {
      inBraces_ = false;
      r.Skip(1);
      return;
    }
    if (c == '>') {
      r.Skip(1);
      t_.octave = std::min(t_.octave + 1, 10);
      return;
    }
    if (c == '<') {
      r.Skip(1);
      t_.octave = std::max(t_.octave - 1, 0);
      return;
    }
    if (c == '@') {
      r = ProgramCommand(r);
      return;
    }
    if (c < 0x80) return Command(r, c);
    return DoubleByte(r, c);
  }

  // "/* ... */" to its end (or a zero byte); "//" and ";" to the line end,
  // leaving the line feed to be skipped as an unknown byte.
  static ByteReader Comment(ByteReader r) {
    if (r.LooksAt("/*")) {
      r.Skip(2);
      while (!r.AtEnd() && r.Peek() != 0 && !r.LooksAt("*/")) r.Skip(1);
      if (r.LooksAt("*/")) r.Skip(2);
      return r;
    }
    while (!r.AtEnd() && r.Peek() != '\n' && r.Peek() != 0) r.Skip(1);
    return r;
  }

  // Letters, taken without regard to case.
  TONBO_HOT void Command(ByteReader& r, int c) {
    r.Skip(1);
    switch (Fold(c)) {
      case 'O':
        t_.octave = int(ReadNumber(r, 0, 10));
        break;
      case 'T':
        b_.SetTempo(int(ReadNumber(r, 4, 1024)));
        break;
      case 'L':
        t_.defaultLength = ReadLength(r, t_.defaultLength);
        break;
      case 'R':
        Emit(0, ReadLength(r, t_.defaultLength));
        break;
      case 'K':
        t_.key = int(ReadNumber(r, -128, 127));
        if (!inBraces_) globalKey_ = t_.key;
        break;
      case 'V':
        t_.velocity = int(ReadNumber(r, 0, 127));
        break;
      case 'Q':
        t_.gate = int(ReadNumber(r, 1, 8));
        break;
      case 'N':
        Note(r, ReadNumber(r, 0, 127));
        break;
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G':
        Note(r, LetterPitch(kLetterOffsets[Fold(c) - 'A']));
        break;
      default:
        break;  // unknown bytes are skipped
    }
  }

  // The names and rests by their second byte: all names begin with 0x83.
  void DoubleByte(ByteReader& r, int c) {
    const int second = r.Peek(1);
    if (c == kNameLead && second >= 0) {
      const int8_t offset = kNameBySecond.offset[std::size_t(second)];
      if (offset >= 0 && (offset != kFaOffset || r.LooksAt(kJapaneseNames[3].bytes))) {
        r.Skip(offset == kFaOffset ? 4 : 2);
        Note(r, LetterPitch(offset));
        return;
      }
    } else if (IsPair(c, second, kRestKanji) || IsPair(c, second, kWhiteCircle) || IsPair(c, second, kBlackCircle)) {
      r.Skip(2);
      Emit(0, ReadLength(r, t_.defaultLength));
      return;
    }
    r.Skip(IsLeadByte(c) ? 2 : 1);  // any other double-byte character is skipped whole
  }

  ByteReader ProgramCommand(ByteReader r) {
    r.Skip(1);
    if (Fold(r.Peek()) == 'M' && Fold(r.Peek(1)) == 'L' && Fold(r.Peek(2)) == 'D') {
      r.Skip(3);
      t_.mldProgram = int(ReadNumber(r, 0, 255));
      t_.program = -1;
    } else {
      t_.program = int(ReadNumber(r, 0, 127));
      t_.mldProgram = -1;
    }
    return r;
  }

  // The first non-empty quoted string is the title; "\'" and "\\" escape.
  ByteReader QuotedString(ByteReader r) {
    r.Skip(1);
    const bool take = state_.Title.empty();
    std::array<uint8_t, 255> text{};
    std::size_t n = 0;
    while (!r.AtEnd()) {
      int c = r.Next();
      if (c == '\'') break;
      if (c == '\\' && (r.Peek() == '\'' || r.Peek() == '\\')) c = r.Next();
      if (take && n < text.size()) text[n++] = uint8_t(c);
    }
    if (take) state_.Title.Assign(std::span<const uint8_t>(text.data(), n));
    return r;
  }

  void OpenBrace() {
    inBraces_ = true;
    if (b_.offset() <= 2) return;  // nothing written yet: this is still the first track
    b_.FlushRest();
    if (b_.offset() > 0x1FFF5) {
      stop_ = true;
      return;
    }
    t_ = TrackState{};
    t_.key = globalKey_;
    b_.PutByte(0xFF);
    ++track_;
    firstNote_ = true;
    b_.RecordTrackOffset(track_ - 1);
  }

  // A note letter in the current octave, as a signed 8-bit value: above g
  // in octave 10 it wraps negative and reads as a rest.
  int LetterPitch(int offset) const { return int(int8_t(t_.octave * 12 + offset)); }

  // "#", "+", "-", ">", "<" and their full-width forms after a note.
  TONBO_HOT static void Modifiers(ByteReader& r, int64_t& p) {
    for (;;) {
      const int c = r.Peek();
      if (!HasClass(c, kModifierByte)) return;
      if (c == '#' || c == '+') {
        ++p;
        r.Skip(1);
      } else if (c == '-') {
        --p;
        r.Skip(1);
      } else if (c == '>') {
        p += 12;
        r.Skip(1);
      } else if (c == '<') {
        p -= 12;
        r.Skip(1);
      } else if (c == 0x81 && r.LooksAt(kFullSharp)) {
        ++p;
        r.Skip(2);
      } else if (c == 0x81 && (r.LooksAt(kWhiteUp) || r.LooksAt(kBlackUp))) {
        p += 12;
        r.Skip(2);
      } else if (c == 0x81 && (r.LooksAt(kWhiteDown) || r.LooksAt(kBlackDown))) {
        p -= 12;
        r.Skip(2);
      } else {
        return;
      }
    }
  }

  // The plain forms "c" and "c8" (nothing after them that a note could
  // take) are read at once; anything else goes the general way.
  TONBO_HOT bool PlainLength(ByteReader& r, int64_t& d) const {
    int c = r.Peek();
    if (!HasClass(c, kNoteByte)) {
      d = t_.defaultLength;
      return true;
    }
    if (c < '0' || c > '9') return false;
    ByteReader q = r;
    int64_t n = 0;
    do {
      n = std::min(n * 10 + (c - '0'), kNumberCeiling);
      q.Skip(1);
      c = q.Peek();
    } while (c >= '0' && c <= '9');
    if (HasClass(c, kNoteByte)) return false;
    d = WholeDiv(std::clamp<int64_t>(n, 1, 32767));
    r = q;
    return true;
  }

  TONBO_HOT void Note(ByteReader& r, int64_t p) {
    p += t_.key;
    int64_t d = -1;
    if (PlainLength(r, d)) return Keep(p, 0, d);
    for (;;) {
      Modifiers(r, p);
      if (d >= 0) break;
      const std::size_t start = r.pos();
      d = ReadLength(r, t_.defaultLength);
      if (r.pos() == start) break;
    }
    // A chord sounds as its highest note; later chord notes take the
    // first note's length.
    int64_t top = 0;
    while (r.Peek() == '=') {
      const int next = r.Peek(1);
      r.Skip(1);
      if (!IsNoteLetter(next)) break;
      r.Skip(1);
      top = std::max(top, p);
      p = LetterPitch(kLetterOffsets[Fold(next) - 'A']) + t_.key;
      Modifiers(r, p);
    }
    Keep(p, top, d);
  }

  // The cut by pitch and length, then the note (a chord as its top) or rest.
  TONBO_HOT void Keep(int64_t p, int64_t top, int64_t d) {
    if (p > state_.LowNoteCut && d > state_.ShortNoteCut) {
      p = std::clamp<int64_t>(std::max(p, top), 2, 127);
      FoldPitch(state_, track_ - 1, int(p));
    } else {
      p = 0;
    }
    Emit(int(p), d);
  }

  void Emit(int p, int64_t d) {
    if (p == 0) {
      b_.AddRest(uint64_t(d));
      return;
    }
    // The usual note: nothing pending before it, no gate.
    if (!firstNote_ && (t_.program & t_.mldProgram & t_.velocity) < 0 && b_.pendingRest() == 0 &&
        (t_.gate <= 0 || t_.gate >= 8)) {
      b_.PutNoteSplit(p, uint64_t(d));
      if (b_.offset() > 0x1FFF6) stop_ = true;
      return;
    }
    if (firstNote_) {
      b_.NoteLeadingRest(track_ == 1);
      firstNote_ = false;
    }
    if (t_.program >= 0) {
      b_.PutControl(0xFC, uint8_t(t_.program));
      t_.program = -1;
    }
    if (t_.mldProgram >= 0) {
      b_.PutControl(0xFA, uint8_t(t_.mldProgram));
      b_.PutControl(0xFC, uint8_t(GmProgramForMld(t_.mldProgram)));
      t_.mldProgram = -1;
    }
    if (t_.velocity >= 0) {
      b_.PutControl(0xFB, uint8_t(t_.velocity));
      t_.velocity = -1;
    }
    if (b_.pendingRest() > 0) b_.FlushRest();
    if (t_.gate > 0 && t_.gate < 8) {
      // The cut-off part of a gated note is rest before the next note.
      const int64_t cut = (8 - t_.gate) * d / 8;
      b_.AddRest(uint64_t(cut));
      d -= cut;
    }
    b_.PutNoteSplit(p, uint64_t(d));
    if (b_.offset() > 0x1FFF6) stop_ = true;
  }

  ConversionState& state_;
  StreamBuilder b_;
  TrackState t_;
  int globalKey_ = 0;
  bool inBraces_ = false;
  int track_ = 1;  // 1-based
  bool firstNote_ = true;
  bool stop_ = false;
};

#undef TONBO_HOT

}  // namespace

MmlParsed ParseMmlNumber(const ByteReader& text, int64_t min, int64_t max) {
  ByteReader r = text;
  const int64_t v = ReadNumber(r, min, max);
  return {v, r.pos() - text.pos()};
}

MmlParsed ParseMmlLength(const ByteReader& text, int64_t fallback) {
  ByteReader r = text;
  const int64_t v = ReadLength(r, fallback);
  return {v, r.pos() - text.pos()};
}

void ReadMml(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  MmlReader(state, out).Run(ByteReader(in));
}

}  // namespace tonbo
