#include "core/mml_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "core/stream_builder.h"

namespace tonbo {
namespace {

// Shift-JIS (code page 932) characters the dialect knows.
constexpr std::string_view kFullDot = "\x81\x44";      // ．
constexpr std::string_view kFullSharp = "\x81\x94";    // ＃
constexpr std::string_view kWhiteUp = "\x81\xA2";      // △
constexpr std::string_view kBlackUp = "\x81\xA3";      // ▲
constexpr std::string_view kWhiteDown = "\x81\xA4";    // ▽
constexpr std::string_view kBlackDown = "\x81\xA5";    // ▼
constexpr std::string_view kWhiteCircle = "\x81\x9B";  // ○
constexpr std::string_view kBlackCircle = "\x81\x9C";  // ●
constexpr std::string_view kRestKanji = "\x8B\x78";    // 休
constexpr uint8_t kFullDigitLead = 0x82;               // ０..９ are 0x82 0x4F..0x82 0x58
constexpr std::string_view kWholeKanji = "\x91\x53";   // 全, read as the digit 1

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

// What a byte starts in the main scan. Most bytes of a document are note
// letters, lengths or spaces, so the scan looks each byte up once.
enum Start : uint8_t {
  kSkip,         // spaces, control bytes, unknown letters and marks, single-byte kana
  kNoteLetter,   // a..g, A..G
  kOctave,       // O
  kTempo,        // T
  kLength,       // L
  kRest,         // R
  kKey,          // K
  kVelocity,     // V
  kGate,         // Q
  kNoteNumber,   // N
  kSlash,        // "/*" or "//" begins a comment
  kLineComment,  // ;
  kQuote,        // '
  kOpenBrace,
  kCloseBrace,
  kOctaveUp,    // >
  kOctaveDown,  // <
  kProgram,     // @
  kLeadByte,    // the first byte of a Shift-JIS double-byte character
};
struct StartTable {
  std::array<Start, 256> kind{};
  constexpr StartTable() {
    for (int c = 'A'; c <= 'G'; ++c) kind[std::size_t(c)] = kind[std::size_t(c | 0x20)] = kNoteLetter;
    const std::pair<char, Start> letters[] = {{'O', kOctave}, {'T', kTempo},    {'L', kLength}, {'R', kRest},
                                              {'K', kKey},    {'V', kVelocity}, {'Q', kGate},   {'N', kNoteNumber}};
    for (const auto& [letter, start] : letters)
      kind[std::size_t(uint8_t(letter))] = kind[std::size_t(uint8_t(letter | 0x20))] = start;
    kind['/'] = kSlash;
    kind[';'] = kLineComment;
    kind['\''] = kQuote;
    kind['{'] = kOpenBrace;
    kind['}'] = kCloseBrace;
    kind['>'] = kOctaveUp;
    kind['<'] = kOctaveDown;
    kind['@'] = kProgram;
    for (int c = 0x81; c <= 0x9F; ++c) kind[std::size_t(c)] = kLeadByte;
    for (int c = 0xE0; c <= 0xFC; ++c) kind[std::size_t(c)] = kLeadByte;
  }
};
constexpr StartTable kStarts;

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

bool IsDigit(int c) { return unsigned(c - '0') < 10; }

// Eight bytes of the input from a position, the first in the lowest bits,
// read as one word and stepped through by shifting.
constexpr std::size_t kNoteWindow = 8;
constexpr std::size_t kLongestElement = 3;  // two digits and a dot
struct NoteWindow {
  explicit NoteWindow(const uint8_t* at) {
    std::memcpy(&bytes, at, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  }
  int Byte(int ahead = 0) const { return int(bytes >> (8 * ahead) & 0xFF); }
  void Skip(int n) {
    bytes >>= 8 * n;
    skipped += std::size_t(n);
  }
  uint64_t bytes = 0;
  std::size_t skipped = 0;
};

// The input as the reader scans it: a position is a plain index, and every
// byte is read through at(), which gives kEndOfInput past the end. Positions
// only ever move onto bytes that at() has seen, so they never pass size.
struct Text {
  const uint8_t* bytes;
  std::size_t size;
  int at(std::size_t k) const { return k < size ? bytes[k] : kEndOfInput; }
  bool LooksAt(std::size_t k, std::string_view s) const {
    if (k > size || s.size() > size - k) return false;
    for (std::size_t j = 0; j < s.size(); ++j)
      if (bytes[k + j] != uint8_t(s[j])) return false;
    return true;
  }
};

#define TONBO_HOT [[gnu::always_inline]] inline

// ParseMmlNumber at i, moving i past what it read.
TONBO_HOT int64_t ReadNumber(const Text& t, std::size_t& i, int64_t min, int64_t max) {
  int c = t.at(i);
  if (!HasClass(c, kNumberByte)) return std::clamp<int64_t>(0, min, max);
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = t.at(++i);
  }
  int64_t v = 0;
  for (;; c = t.at(i)) {
    int digit;
    if (IsDigit(c)) {
      digit = c - '0';
      i += 1;
    } else if (c == kFullDigitLead && unsigned(t.at(i + 1) - 0x4F) <= 9) {
      digit = t.at(i + 1) - 0x4F;
      i += 2;
    } else if (c == uint8_t(kWholeKanji[0]) && t.at(i + 1) == uint8_t(kWholeKanji[1])) {
      digit = 1;
      i += 2;
    } else {
      break;
    }
    v = std::min(v * 10 + digit, kNumberCeiling);
  }
  if (negative) v = -v;
  return std::clamp(v, min, max);
}

// A full-width dot at i.
bool IsFullDot(const Text& t, std::size_t i) { return IsPair(t.at(i), t.at(i + 1), kFullDot); }

// ParseMmlLength at i, moving i past what it read.
TONBO_HOT int64_t ReadLength(const Text& t, std::size_t& i, int64_t fallback) {
  int64_t total = 0;
  for (;;) {
    const std::size_t start = i;
    const int64_t n = ReadNumber(t, i, 1, 32767);
    int64_t ticks = i != start ? WholeDiv(n) : fallback;
    int c = t.at(i);
    if (!HasClass(c, kLengthTail)) return std::min(total + ticks, kLengthCeiling);
    if (c == '.') {
      ticks = ticks * 3 / 2;
      c = t.at(++i);
    } else if (IsFullDot(t, i)) {
      ticks = ticks * 3 / 2;
      i += 2;
      c = t.at(i);
    }
    if (c == '*') {
      ++i;
      ticks = std::min(ticks * ReadNumber(t, i, 1, 127), kLengthCeiling);
      c = t.at(i);
    }
    total = std::min(total + ticks, kLengthCeiling);
    if (c != '&' && c != '^') break;
    ++i;
  }
  return total;
}

constexpr int64_t kTrackDefaultLength = 240;  // a quarter note

struct TrackState {
  int octave = 6;
  int key = 0;
  int velocity = -1;    // pending 0xFB value, -1 none
  int program = -1;     // pending 0xFC value
  int mldProgram = -1;  // pending 0xFA/0xFC pair
  int gate = 0;         // 0 none, else 1..8
};

// The hot path keeps the position in a local of Run() and passes it by
// reference only to functions inlined into it, so that it stays in a
// register; the rare paths take it by value and hand it back.
class MmlReader {
 public:
  MmlReader(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out)
      : state_(state), t_{in.data(), in.size()}, b_(state, out) {
    for (int n = 0; n < 100; ++n) lengthByDigits_[std::size_t(n + 1)] = WholeDiv(std::max(n, 1));
    SetDefaultLength(kTrackDefaultLength);
  }

  void Run() {
    const std::size_t n = t_.size;
    std::size_t i = 0;
    TrackFacts facts(state_);  // of the current track
    while (i < n) {            // a full stream moves i to the end
      const int c = t_.bytes[i];
      const Start start = kStarts.kind[std::size_t(c)];
      if (start == kNoteLetter) {  // the usual case first
        ++i;
        Note(i, LetterPitch(kLetterOffsets[Fold(c) - 'A']), facts);
        continue;
      }
      switch (start) {
        case kSkip:  // unknown bytes are skipped, several at a time
          do ++i;
          while (i < n && kStarts.kind[t_.bytes[i]] == kSkip);
          break;
        case kNoteLetter: break;  // read above
        case kOctave: tr_.octave = int(ReadNumber(t_, ++i, 0, 10)); break;
        case kTempo: b_.SetTempo(int(ReadNumber(t_, ++i, 4, 1024))); break;
        case kLength: SetDefaultLength(ReadLength(t_, ++i, DefaultLength())); break;
        case kRest: Rest(++i); break;
        case kKey:
          tr_.key = int(ReadNumber(t_, ++i, -128, 127));
          if (!inBraces_) globalKey_ = tr_.key;
          break;
        case kVelocity:
          tr_.velocity = int(ReadNumber(t_, ++i, 0, 127));
          Settle();
          break;
        case kGate:
          tr_.gate = int(ReadNumber(t_, ++i, 1, 8));
          Settle();
          break;
        case kNoteNumber: {
          const int64_t p = ReadNumber(t_, ++i, 0, 127);
          Note(i, p, facts);
          break;
        }
        case kSlash:
          i = t_.at(i + 1) == '*' ? BlockComment(i + 2) : t_.at(i + 1) == '/' ? LineComment(i) : i + 1;
          break;
        case kLineComment: i = LineComment(i); break;
        case kQuote: i = QuotedString(i + 1); break;
        case kOpenBrace:
          facts.Store(state_, track_ - 1);
          i = OpenBrace(i + 1);
          break;
        case kCloseBrace:
          ++i;
          inBraces_ = false;
          break;
        case kOctaveUp:
          ++i;
          tr_.octave = std::min(tr_.octave + 1, 10);
          break;
        case kOctaveDown:
          ++i;
          tr_.octave = std::max(tr_.octave - 1, 0);
          break;
        case kProgram: i = ProgramCommand(i + 1); break;
        case kLeadByte: DoubleByte(i, c, facts); break;
      }
    }
    facts.Store(state_, track_ - 1);
    b_.Finish(track_);
  }

 private:
  // "/* ... */" from just inside it to its end, or up to a zero byte.
  std::size_t BlockComment(std::size_t i) const {
    for (; i < t_.size; ++i) {
      const uint8_t c = t_.bytes[i];
      if (c == 0) return i;
      if (c == '*' && t_.at(i + 1) == '/') return i + 2;
    }
    return t_.size;
  }

  // "//" and ";" to the line end, leaving the line feed to be skipped as an
  // unknown byte.
  std::size_t LineComment(std::size_t i) const {
    while (i < t_.size && t_.bytes[i] != '\n' && t_.bytes[i] != 0) ++i;
    return i;
  }

  // The names and rests by their second byte: all names begin with 0x83.
  TONBO_HOT void DoubleByte(std::size_t& i, int c, TrackFacts& facts) {
    const int second = t_.at(i + 1);
    if (c == kNameLead && second >= 0) {
      const int8_t offset = kNameBySecond.offset[std::size_t(second)];
      if (offset >= 0 && (offset != kFaOffset || t_.LooksAt(i, kJapaneseNames[3].bytes))) {
        i += offset == kFaOffset ? 4 : 2;
        Note(i, LetterPitch(offset), facts);
        return;
      }
    } else if (IsPair(c, second, kRestKanji) || IsPair(c, second, kWhiteCircle) || IsPair(c, second, kBlackCircle)) {
      i += 2;
      return Rest(i);
    }
    i = std::min(i + 2, t_.size);  // any other double-byte character is skipped whole
  }

  std::size_t ProgramCommand(std::size_t i) {
    if (Fold(t_.at(i)) == 'M' && Fold(t_.at(i + 1)) == 'L' && Fold(t_.at(i + 2)) == 'D') {
      i += 3;
      tr_.mldProgram = int(ReadNumber(t_, i, 0, 255));
      tr_.program = -1;
    } else {
      tr_.program = int(ReadNumber(t_, i, 0, 127));
      tr_.mldProgram = -1;
    }
    Settle();
    return i;
  }

  // The first non-empty quoted string is the title; "\'" and "\\" escape.
  std::size_t QuotedString(std::size_t i) {
    const bool take = state_.Title.empty();
    std::array<uint8_t, 255> text{};
    std::size_t n = 0;
    while (i < t_.size) {
      int c = t_.bytes[i++];
      if (c == '\'') break;
      if (c == '\\' && (t_.at(i) == '\'' || t_.at(i) == '\\')) c = t_.bytes[i++];
      if (take && n < text.size()) text[n++] = uint8_t(c);
    }
    if (take) state_.Title.Assign(std::span<const uint8_t>(text.data(), n));
    return i;
  }

  std::size_t OpenBrace(std::size_t i) {
    inBraces_ = true;
    if (b_.offset() <= 2) return i;  // nothing written yet: this is still the first track
    b_.FlushRest();
    if (b_.offset() > 0x1FFF5) return t_.size;  // no room for another track: stop
    tr_ = TrackState{};
    SetDefaultLength(kTrackDefaultLength);
    tr_.key = globalKey_;
    b_.PutByte(0xFF);
    ++track_;
    firstNote_ = true;
    Settle();
    b_.RecordTrackOffset(track_ - 1);
    return i;
  }

  // A note letter in the current octave, as a signed 8-bit value: above g
  // in octave 10 it wraps negative and reads as a rest.
  int LetterPitch(int offset) const { return int(int8_t(tr_.octave * 12 + offset)); }

  // "#", "+", "-", ">", "<" and their full-width forms after a note.
  TONBO_HOT void Modifiers(std::size_t& i, int64_t& p) const {
    for (;;) {
      const int c = t_.at(i);
      if (!HasClass(c, kModifierByte)) return;
      if (c == '#' || c == '+') {
        ++p;
        i += 1;
      } else if (c == '-') {
        --p;
        i += 1;
      } else if (c == '>') {
        p += 12;
        i += 1;
      } else if (c == '<') {
        p -= 12;
        i += 1;
      } else {
        const int second = t_.at(i + 1);  // c is 0x81
        if (IsPair(c, second, kFullSharp)) {
          ++p;
        } else if (IsPair(c, second, kWhiteUp) || IsPair(c, second, kBlackUp)) {
          p += 12;
        } else if (IsPair(c, second, kWhiteDown) || IsPair(c, second, kBlackDown)) {
          p -= 12;
        } else {
          return;
        }
        i += 2;
      }
    }
  }

  TONBO_HOT void Note(std::size_t& i, int64_t p, TrackFacts& facts) {
    p += tr_.key;
    // Nothing after the letter that a note takes, as in "cdef" after an L
    // command: the default length. Then the usual shapes in one pass, and
    // anything else the general way.
    if (!HasClass(t_.at(i), kNoteByte)) return Keep(i, p, 0, DefaultLength(), facts);
    if (i + kNoteWindow <= t_.size && UsualNote(i, p, facts)) return;
    Modifiers(i, p);
    const std::size_t start = i;
    const int64_t d = ReadLength(t_, i, DefaultLength());
    if (i != start) Modifiers(i, p);
    // A chord sounds as its highest note; later chord notes take the
    // first note's length.
    int64_t top = 0;
    while (t_.at(i) == '=') {
      const int next = t_.at(i + 1);
      ++i;
      if (!IsNoteLetter(next)) break;
      ++i;
      top = std::max(top, p);
      p = LetterPitch(kLetterOffsets[Fold(next) - 'A']) + tr_.key;
      Modifiers(i, p);
    }
    Keep(i, p, top, d, facts);
  }

  // A note of the usual shape, its bytes in the window at i: at most one
  // "#", "+" or "-", then a usual length, then a byte that no note takes.
  // Any other shape gives false and consumes nothing.
  TONBO_HOT bool UsualNote(std::size_t& i, int64_t p, TrackFacts& facts) {
    NoteWindow w(t_.bytes + i);
    const int mark = w.Byte();
    const int sharp = (mark == '#') | (mark == '+'), flat = mark == '-';
    p += sharp - flat;
    w.Skip(sharp | flat);
    int64_t d;
    if (!UsualLength(w, kNoteByte, d)) return false;
    i += w.skipped;
    Keep(i, p, 0, d, facts);
    return true;
  }

  // A rest's length at i, the usual shape in one pass.
  TONBO_HOT void Rest(std::size_t& i) {
    int64_t d;
    if (i + kNoteWindow <= t_.size) {
      NoteWindow w(t_.bytes + i);
      if (UsualLength(w, kNumberByte | kLengthTail, d)) {
        i += w.skipped;
        return b_.AddRest(uint64_t(d));
      }
    }
    b_.AddRest(uint64_t(ReadLength(t_, i, DefaultLength())));
  }

  // A length of the usual shape at the window's start: elements of at most
  // two digits and a dot, joined by "&" or "^" (ReadLength's ticks for
  // that shape), then a byte of none of the classes `stops`. Gives false
  // for any other shape or one longer than the window.
  // The window is one load, and each part is tested and stepped over by
  // shifting it, without a branch: tunes mix the shapes at random, so
  // branches on them mispredict, and reading byte by byte makes each load
  // wait on the one before.
  TONBO_HOT bool UsualLength(NoteWindow& w, uint8_t stops, int64_t& d) const {
    d = 0;
    for (;;) {
      d = std::min(d + LengthElement(w), kLengthCeiling);
      const int c = w.Byte();
      if (c != '&' && c != '^') break;
      w.Skip(1);
      if (w.skipped + kLongestElement >= kNoteWindow) return false;
    }
    return (kByteClasses.c[std::size_t(w.Byte())] & stops) == 0;
  }

  // Ticks of a length element of at most two digits and a dot at the
  // window's start (ReadLength's for that shape), stepping over it.
  TONBO_HOT int64_t LengthElement(NoteWindow& w) const {
    const int d0 = w.Byte() - '0', d1 = w.Byte(1) - '0';
    const int one = unsigned(d0) < 10;
    const int two = one & int(unsigned(d1) < 10);
    const int number = d0 + two * (9 * d0 + d1);
    const int64_t ticks = lengthByDigits_[std::size_t(one * (number + 1))];
    w.Skip(one + two);
    const int dot = w.Byte() == '.';
    w.Skip(dot);
    return ticks + dot * (ticks >> 1);  // ticks * 3 / 2 with a dot (ticks >= 0)
  }

  // The cut by pitch and length, then the note (a chord as its top) or rest.
  TONBO_HOT void Keep(std::size_t& i, int64_t p, int64_t top, int64_t d, TrackFacts& facts) {
    if (p > facts.lowCut && d > facts.shortCut) {
      p = std::clamp<int64_t>(std::max(p, top), 2, 127);
      facts.Fold(int(p));
      EmitNote(i, int(p), d);
    } else {
      b_.AddRest(uint64_t(d));
    }
  }

  // A kept note; a full stream ends the reading (i moves to the end).
  TONBO_HOT void EmitNote(std::size_t& i, int p, int64_t d) {
    // The usual note: nothing pending before it, at most 65535 ticks;
    // written as one item.
    if (plainNotes_ && b_.pendingRest() == 0 && d <= 65535) {
      b_.PutNoteCapped(p, uint64_t(d));
    } else {
      EmitWithControls(p, d);
    }
    if (b_.offset() > 0x1FFF6) i = t_.size;
  }

  // A note after the track's pending controls and rest, gated.
  void EmitWithControls(int p, int64_t d) {
    if (firstNote_) {
      b_.NoteLeadingRest(track_ == 1);
      firstNote_ = false;
    }
    if (tr_.program >= 0) {
      b_.PutControl(0xFC, uint8_t(tr_.program));
      tr_.program = -1;
    }
    if (tr_.mldProgram >= 0) {
      b_.PutControl(0xFA, uint8_t(tr_.mldProgram));
      b_.PutControl(0xFC, uint8_t(GmProgramForMld(tr_.mldProgram)));
      tr_.mldProgram = -1;
    }
    if (tr_.velocity >= 0) {
      b_.PutControl(0xFB, uint8_t(tr_.velocity));
      tr_.velocity = -1;
    }
    if (b_.pendingRest() > 0) b_.FlushRest();
    if (tr_.gate > 0 && tr_.gate < 8) {
      // The cut-off part of a gated note is rest before the next note.
      const int64_t cut = (8 - tr_.gate) * d / 8;
      b_.AddRest(uint64_t(cut));
      d -= cut;
    }
    b_.PutNoteSplit(p, uint64_t(d));
    Settle();
  }

  // Whether the next note needs nothing written before it but rest: not
  // the track's first note, no pending program or velocity, no gate.
  void Settle() {
    plainNotes_ = !firstNote_ && (tr_.program & tr_.mldProgram & tr_.velocity) < 0 && (tr_.gate <= 0 || tr_.gate >= 8);
  }

  // The length of a note or rest without a number, the current track's.
  int64_t DefaultLength() const { return lengthByDigits_[0]; }
  void SetDefaultLength(int64_t ticks) { lengthByDigits_[0] = ticks; }

  ConversionState& state_;
  const Text t_;
  // The ticks of a length of one or two digits read as n, at n + 1 ("0"
  // reads as 1); at 0 the default length, which a length without digits
  // takes. The usual length looks its digits up here without a branch.
  std::array<int64_t, 101> lengthByDigits_{};
  StreamBuilder b_;
  TrackState tr_;
  int globalKey_ = 0;
  bool inBraces_ = false;
  int track_ = 1;  // 1-based
  bool firstNote_ = true;
  bool plainNotes_ = false;  // see Settle()
};

#undef TONBO_HOT

}  // namespace

MmlParsed ParseMmlNumber(const ByteReader& text, int64_t min, int64_t max) {
  const std::span<const uint8_t> in = text.input();
  std::size_t i = text.pos();
  const int64_t v = ReadNumber(Text{in.data(), in.size()}, i, min, max);
  return {v, i - text.pos()};
}

MmlParsed ParseMmlLength(const ByteReader& text, int64_t fallback) {
  const std::span<const uint8_t> in = text.input();
  std::size_t i = text.pos();
  const int64_t v = ReadLength(Text{in.data(), in.size()}, i, fallback);
  return {v, i - text.pos()};
}

void ReadMml(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  MmlReader(state, in, out).Run();
}

}  // namespace tonbo
