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

// Digits beyond this cannot change a clamped value; saturating keeps long
// digit runs from overflowing.
constexpr int64_t kNumberCeiling = int64_t(1) << 40;
// Lengths saturate far above what a stream can hold (0x20000 bytes of
// 65535-tick items), so "L.*127" repeated cannot overflow.
constexpr int64_t kLengthCeiling = int64_t(1) << 36;

constexpr int kLetterOffsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G

bool IsLeadByte(int c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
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

struct TrackState {
  int octave = 6;
  int64_t defaultLength = 240;
  int key = 0;
  int velocity = -1;     // pending 0xFB value, -1 none
  int program = -1;      // pending 0xFC value
  int mldProgram = -1;   // pending 0xFA/0xFC pair
  int gate = 0;          // 0 none, else 1..8
};

class MmlReader {
 public:
  MmlReader(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out)
      : state_(state), r_(in), b_(state, out) {}

  void Run() {
    while (!r_.AtEnd() && !stop_) Step();
    b_.Finish(track_);
  }

 private:
  int64_t Number(int64_t min, int64_t max) {
    const MmlParsed v = ParseMmlNumber(r_, min, max);
    r_.Skip(v.consumed);
    return v.value;
  }
  MmlParsed Length(int64_t fallback) {
    const MmlParsed v = ParseMmlLength(r_, fallback);
    r_.Skip(v.consumed);
    return v;
  }

  void Step() {
    const int c = r_.Peek();
    if (c == '/' && r_.Peek(1) == '*') {
      r_.Skip(2);
      while (!r_.AtEnd() && r_.Peek() != 0 && !r_.LooksAt("*/")) r_.Skip(1);
      if (r_.LooksAt("*/")) r_.Skip(2);
      return;
    }
    if ((c == '/' && r_.Peek(1) == '/') || c == ';') {
      // The line feed itself is left to be skipped as an unknown byte.
      while (!r_.AtEnd() && r_.Peek() != '\n' && r_.Peek() != 0) r_.Skip(1);
      return;
    }
    if (c == '\'') return QuotedString();
    if (c == '{') return OpenBrace();
    if (c == '}') {
      inBraces_ = false;
      r_.Skip(1);
      return;
    }
    if (c == '>') {
      r_.Skip(1);
      t_.octave = std::min(t_.octave + 1, 10);
      return;
    }
    if (c == '<') {
      r_.Skip(1);
      t_.octave = std::max(t_.octave - 1, 0);
      return;
    }
    if (c == '@') return ProgramCommand();
    if (c < 0x80) return Command(c);
    return DoubleByte(c);
  }

  // Letters, taken without regard to case.
  void Command(int c) {
    r_.Skip(1);
    switch (Fold(c)) {
      case 'O':
        t_.octave = int(Number(0, 10));
        break;
      case 'T':
        b_.SetTempo(int(Number(4, 1024)));
        break;
      case 'L':
        t_.defaultLength = Length(t_.defaultLength).value;
        break;
      case 'R':
        Emit(0, Length(t_.defaultLength).value);
        break;
      case 'K':
        t_.key = int(Number(-128, 127));
        if (!inBraces_) globalKey_ = t_.key;
        break;
      case 'V':
        t_.velocity = int(Number(0, 127));
        break;
      case 'Q':
        t_.gate = int(Number(1, 8));
        break;
      case 'N':
        Note(int(Number(0, 127)));
        break;
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G':
        Note(LetterPitch(kLetterOffsets[Fold(c) - 'A']));
        break;
      default:
        break;  // unknown bytes are skipped
    }
  }

  void DoubleByte(int c) {
    for (const auto& name : kJapaneseNames) {
      if (r_.LooksAt(name.bytes)) {
        r_.Skip(name.bytes.size());
        Note(LetterPitch(name.offset));
        return;
      }
    }
    if (r_.LooksAt(kRestKanji) || r_.LooksAt(kWhiteCircle) || r_.LooksAt(kBlackCircle)) {
      r_.Skip(2);
      Emit(0, Length(t_.defaultLength).value);
      return;
    }
    r_.Skip(IsLeadByte(c) ? 2 : 1);  // any other double-byte character is skipped whole
  }

  void ProgramCommand() {
    r_.Skip(1);
    if (Fold(r_.Peek()) == 'M' && Fold(r_.Peek(1)) == 'L' && Fold(r_.Peek(2)) == 'D') {
      r_.Skip(3);
      t_.mldProgram = int(Number(0, 255));
      t_.program = -1;
    } else {
      t_.program = int(Number(0, 127));
      t_.mldProgram = -1;
    }
  }

  // The first non-empty quoted string is the title; "\'" and "\\" escape.
  void QuotedString() {
    r_.Skip(1);
    const bool take = state_.Title.empty();
    std::array<uint8_t, 255> text{};
    std::size_t n = 0;
    while (!r_.AtEnd()) {
      int c = r_.Next();
      if (c == '\'') break;
      if (c == '\\' && (r_.Peek() == '\'' || r_.Peek() == '\\')) c = r_.Next();
      if (take && n < text.size()) text[n++] = uint8_t(c);
    }
    if (take) state_.Title.Assign(std::span<const uint8_t>(text.data(), n));
  }

  void OpenBrace() {
    r_.Skip(1);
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
  void Modifiers(int64_t& p) {
    for (;;) {
      const int c = r_.Peek();
      if (c == '#' || c == '+') {
        ++p;
        r_.Skip(1);
      } else if (c == '-') {
        --p;
        r_.Skip(1);
      } else if (c == '>') {
        p += 12;
        r_.Skip(1);
      } else if (c == '<') {
        p -= 12;
        r_.Skip(1);
      } else if (r_.LooksAt(kFullSharp)) {
        ++p;
        r_.Skip(2);
      } else if (r_.LooksAt(kWhiteUp) || r_.LooksAt(kBlackUp)) {
        p += 12;
        r_.Skip(2);
      } else if (r_.LooksAt(kWhiteDown) || r_.LooksAt(kBlackDown)) {
        p -= 12;
        r_.Skip(2);
      } else {
        return;
      }
    }
  }

  void Note(int64_t p) {
    p += t_.key;
    int64_t d = -1;
    for (;;) {
      Modifiers(p);
      if (d >= 0) break;
      const MmlParsed len = Length(t_.defaultLength);
      d = len.value;
      if (len.consumed == 0) break;
    }
    // A chord sounds as its highest note; later chord notes take the
    // first note's length.
    int64_t top = 0;
    while (r_.Peek() == '=') {
      const int next = r_.Peek(1);
      r_.Skip(1);
      if (!IsNoteLetter(next)) break;
      r_.Skip(1);
      top = std::max(top, p);
      p = LetterPitch(kLetterOffsets[Fold(next) - 'A']) + t_.key;
      Modifiers(p);
    }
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
    b_.FlushRest();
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
  ByteReader r_;
  StreamBuilder b_;
  TrackState t_;
  int globalKey_ = 0;
  bool inBraces_ = false;
  int track_ = 1;  // 1-based
  bool firstNote_ = true;
  bool stop_ = false;
};

}  // namespace

MmlParsed ParseMmlNumber(const ByteReader& text, int64_t min, int64_t max) {
  ByteReader r = text;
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
    } else if (r.LooksAt(kWholeKanji)) {
      digit = 1;
      r.Skip(2);
    } else {
      break;
    }
    v = std::min(v * 10 + digit, kNumberCeiling);
  }
  if (negative) v = -v;
  return {std::clamp(v, min, max), r.pos() - text.pos()};
}

MmlParsed ParseMmlLength(const ByteReader& text, int64_t fallback) {
  ByteReader r = text;
  int64_t total = 0;
  for (;;) {
    const MmlParsed n = ParseMmlNumber(r, 1, 32767);
    r.Skip(n.consumed);
    int64_t ticks = n.consumed > 0 ? 960 / n.value : fallback;
    if (r.Peek() == '.') {
      ticks = ticks * 3 / 2;
      r.Skip(1);
    } else if (r.LooksAt(kFullDot)) {
      ticks = ticks * 3 / 2;
      r.Skip(2);
    }
    if (r.Peek() == '*') {
      r.Skip(1);
      const MmlParsed m = ParseMmlNumber(r, 1, 127);
      r.Skip(m.consumed);
      ticks = std::min(ticks * m.value, kLengthCeiling);
    }
    total = std::min(total + ticks, kLengthCeiling);
    if (r.Peek() != '&' && r.Peek() != '^') break;
    r.Skip(1);
  }
  return {total, r.pos() - text.pos()};
}

void ReadMml(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  MmlReader(state, in, out).Run();
}

}  // namespace tonbo
