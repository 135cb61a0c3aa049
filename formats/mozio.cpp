#include "formats/mozio.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <string_view>

#include "core/byte_reader.h"
#include "core/length_fitting.h"
#include "core/stream_builder.h"
#include "core/stream_items.h"

namespace tonbo {
namespace {

// The reader stops before a sub-melody that would start beyond this offset
// of the stream, and after a note that ends beyond the second.
constexpr std::size_t kPartStartBound = 0x1FFF9;
constexpr std::size_t kNoteEndBound = 0x1FFFA;
// The writer finishes at a part end beyond the first output length and
// after a token beyond the second.
constexpr std::size_t kPartEndBound = 0x1FFF0;
constexpr std::size_t kTokenBound = 0x1FFFC;

constexpr int kParts = 3;

struct Escape {
  std::string_view text;
  char c;
};
constexpr Escape kEscapes[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&cmm", ','}, {"&amp;", '&'}};

constexpr int kSemitone[10] = {0, 0, 2, 4, 5, 7, 9, 11, 0, 0};  // note characters "0".."9"

// The pitch of C in the octave of each octave character: odd digits give
// the natural note, even digits the note a semitone higher ("1"/"2" the
// octave of 72). Any other byte continues the same arithmetic.
constexpr auto kOctaveBase = [] {
  std::array<int, 256> t{};
  for (int c = 0; c < 256; ++c) t[std::size_t(c)] = 60 + 12 * ((c - 47) / 2) + ((c - 48) % 2 == 0 ? 1 : 0);
  return t;
}();

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLineBreak(int c) { return c == '\r' || c == '\n'; }

int LengthOfCharacter(int c) {
  switch (c) {
    case '0': return 960;
    case '1': return 60;
    case '2': return 120;
    case '3': return 180;
    case '4': return 240;
    case '5': return 360;
    case '6': return 480;
    case '7': return 720;
    case '8': return 80;
    case '9': return 160;
    case 'A': return 40;
    default: return 30;
  }
}

// The next byte that is not CR or LF (tokens may be broken across lines).
int NextSkippingLineBreaks(ByteReader& r) {
  int c = r.Next();
  while (IsLineBreak(c)) c = r.Next();
  return c;
}

void SkipDigits(ByteReader& r) {
  while (IsDigit(r.Peek())) r.Next();
}

// The title after "<MEL=c," up to the next comma, escapes undone; bytes
// beyond 255 are consumed and dropped. The comma is consumed.
void ReadTitle(ByteReader& r, FixedText& title) {
  std::array<char, 256> text{};
  std::size_t w = 0;
  while (!r.AtEnd() && r.Peek() != ',') {
    char c = char(r.Peek());
    std::size_t used = 1;
    for (const Escape& e : kEscapes)
      if (r.LooksAt(e.text)) {
        c = e.c;
        used = e.text.size();
        break;
      }
    r.Skip(used);
    if (w < text.size() - 1) text[w++] = c;
  }
  r.Next();
  title.Assign(std::string_view(text.data(), w));
}

}  // namespace

int MozioTempoCode(long tempo) {
  for (int code = 0; code < 9; ++code)
    if (tempo <= kMozioTempos[std::size_t(code)]) return code;
  return 9;
}

void ReadMozio(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  StreamBuilder b(state, out);
  ByteReader r(in);
  int k = 0;  // parts begun
  bool open = false, firstNote = false;

  while (!r.AtEnd()) {
    const bool tag = r.Peek() == '<';
    if (tag && r.LooksAt("<MEL")) {
      b.RecordTrackOffset(0);
      state.TransferProhibited = r.At(r.pos() + 5) == '1' ? 1 : 0;
      r.Skip(7);
      ReadTitle(r, state.Title);
      // A tempo character that is no digit keeps the tempo; the part is read.
      const int code = r.Next();
      if (IsDigit(code)) b.SetTempo(kMozioTempos[std::size_t(code - '0')]);
      ++k;
      open = firstNote = true;
      continue;
    }
    if (tag && k > 0 && r.LooksAt("<HMEL")) {
      if (b.offset() > kPartStartBound) break;
      ++k;
      b.BeginTrack(k - 1);
      r.Skip(6);  // "<HMEL="
      SkipDigits(r);
      r.Next();
      SkipDigits(r);
      r.Next();
      SkipDigits(r);
      r.Next();
      open = firstNote = true;
      continue;
    }
    const int c = r.Next();
    if (c == '>') {
      open = false;
      continue;
    }
    if (!open || !IsDigit(c) || r.remaining() < 2) continue;

    const int octave = NextSkippingLineBreaks(r);
    const int length = NextSkippingLineBreaks(r);
    if (length == kEndOfInput) break;
    const bool rest = c == '0' && octave == '0';
    int pitch = kOctaveBase[std::size_t(octave)] + kSemitone[c - '0'];
    const int d = LengthOfCharacter(length);
    if (k <= kTrackTables) ++state.NoteCount[std::size_t(k - 1)];
    pitch = rest ? 0 : b.KeepNote(k - 1, pitch, d);
    if (pitch == 0) {
      b.AddRest(uint64_t(d));
      continue;
    }
    b.PutNoteAfterRest(pitch, uint64_t(d), firstNote, k == 1);
    if (b.offset() > kNoteEndBound) break;
  }
  b.Finish(k);
}

namespace {

struct LengthToken {
  long ticks;
  char c;
};
constexpr LengthToken kLengthTokens[] = {{960, '0'}, {720, '7'}, {480, '6'}, {360, '5'}, {240, '4'}, {180, '3'},
                                         {120, '2'}, {60, '1'},  {160, '9'}, {80, '8'},  {40, 'A'}};

// The token for a length n up to a whole: 160, 80 and 40..59 have their
// triplet tokens, any other length the longest token that fits it.
struct TokenEntry {
  uint16_t ticks;
  char c;
};
constexpr auto kTokenOfLength = [] {
  std::array<TokenEntry, 961> t{};
  for (int n = 0; n <= 960; ++n) {
    std::size_t k = 7;  // a sixteenth when nothing fits
    if (n == 160) {
      k = 8;
    } else if (n == 80) {
      k = 9;
    } else if (n >= 40 && n < 60) {
      k = 10;
    } else {
      for (std::size_t i = 0; i < 8; ++i)
        if (kLengthTokens[i].ticks <= n) {
          k = i;
          break;
        }
    }
    t[std::size_t(n)] = {uint16_t(kLengthTokens[k].ticks), kLengthTokens[k].c};
  }
  return t;
}();

// The MOZIO values of the short rounding, with sixteenth triplets on or
// off: with them 40 x 2^k are whole lengths (and 100 is not short), else
// 80 x 2^k.
template <bool kTriplets>
constexpr ShortRule kShortRule{.grid = 60, .tripletBase = kTriplets ? 40 : 80, .except = kTriplets ? 100 : 0};

// The lengths that are one token and not short: the short rounding leaves
// them as they are, and the token leaves nothing.
template <bool kTriplets>
constexpr auto kOneToken = [] {
  std::array<bool, 961> t{};
  for (int n = 1; n <= 960; ++n)
    t[std::size_t(n)] = kTokenOfLength[std::size_t(n)].ticks == n && !kShortRule<kTriplets>.IsShort(n);
  return t;
}();

// Lengths beyond a whole are written from whole notes.
const TokenEntry& TokenFor(long n) { return kTokenOfLength[std::size_t(n < 0 ? 0 : n > 960 ? 960 : n)]; }

// The note and octave characters of pitch p + key shift.
std::array<std::array<uint8_t, 2>, 256> PitchCharacters(int keyShift) {
  std::array<std::array<uint8_t, 2>, 256> t{};
  t[0] = t[1] = {'0', '0'};  // a rest, or the rest of a note
  for (int code = 2; code < 256; ++code) {
    const int p = std::min(code, 127);  // pitch bytes above 127 read as 127
    const int q = int(std::clamp<long>(long(p) + keyShift, 72, 119));
    const int s = q % 12;
    const bool raised = s == 1 || s == 3 || s == 6 || s == 8 || s == 10;
    t[std::size_t(code)] = {uint8_t('1' + (s >= 2) + (s >= 4) + (s >= 5) + (s >= 7) + (s >= 9) + (s >= 11)),
                            uint8_t(37 + 2 * (q / 12) + (raised ? 1 : 0))};
  }
  return t;
}

class MozioWriter {
 public:
  MozioWriter(const ConversionState& state, const ExportSettings& settings, OutputBuffer& out)
      : state_(state), settings_(settings), out_(out), pitchChars_(PitchCharacters(settings.KeyShift)) {}

  void Write(std::span<const uint8_t> stream);

 private:
  // The parts, with the fitting's values as constants of the code.
  template <bool kTriplets>
  void WriteParts(std::span<const uint8_t> stream);
  void Header();
  void PutTitle();
  bool Full() const { return out_.length() > kTokenBound; }

  const ConversionState& state_;
  const ExportSettings& settings_;
  OutputBuffer& out_;
  const std::array<std::array<uint8_t, 2>, 256> pitchChars_;
};

void MozioWriter::PutTitle() {
  const auto& t = settings_.Title.bytes;
  std::size_t w = 0;
  for (std::size_t i = 0; i < 23 && t[i] != 0;) {
    const uint8_t c = uint8_t(t[i]);
    if ((c >= 0x80 && c <= 0x9F) || c >= 0xE0) {
      // A lead byte at the title's end has no character to copy.
      if (w > 21 || t[i + 1] == 0) break;
      out_.Put(c);
      out_.Put(uint8_t(t[i + 1]));
      w += 2;
      i += 2;
      continue;
    }
    const Escape* escape = nullptr;
    for (const Escape& e : kEscapes)
      if (e.c == char(c)) escape = &e;
    if (escape) {
      if (w + escape->text.size() > 23) break;
      out_.PutText(escape->text);
      w += escape->text.size();
    } else {
      if (w > 22) break;
      out_.Put(c);
      ++w;
    }
    ++i;
  }
}

void MozioWriter::Header() {
  out_.PutText(settings_.CopyProhibit == 1 ? "<MEL=1," : "<MEL=0,");
  PutTitle();
  const long tempo = settings_.Tempo > 0 ? settings_.Tempo : state_.Tempo;
  out_.Put(',');
  out_.Put(uint8_t('0' + MozioTempoCode(tempo)));
  out_.Put(',');
}

void MozioWriter::Write(std::span<const uint8_t> stream) {
  out_.Clear();
  Header();
  if (settings_.AllowTripletSixteenths == 1)
    WriteParts<true>(stream);
  else
    WriteParts<false>(stream);
  out_.Put('>');
}

template <bool kTriplets>
void MozioWriter::WriteParts(std::span<const uint8_t> stream) {
  static constexpr ShortRule rule = kShortRule<kTriplets>;
  BasicLengthFitter<FixedGrid<FittingGrid{.unitsPerWhole = 960, .grid = 60, .tripletBase = rule.tripletBase}>> fit(
      state_);
  // The part's counters are locals: every byte written may alias members.
  const long long limit = settings_.NoteLimit;
  const long long cap = limit != 0 ? limit : LLONG_MAX;  // the note limit as one compare: none when 0
  int part = 1;
  long long count = 0;    // length tokens written in this part
  long long elapsed = 0;  // fitted length of this part so far
  // The length of part 1 where the note limit cut it: the sub-melodies end
  // there (LLONG_MAX: they do not).
  long long stop = LLONG_MAX;

  // A note or rest; false when the output is full.
  const auto sound = [&](const StreamItem& item, const StreamItem& next) {
    // Limits: the note limit of this part, and the end of part 1 where the
    // limit cut it for the sub-melodies.
    if (count >= cap || elapsed >= stop) {
      if (part == 1) count = limit + 1;
      return true;
    }
    int p = item.code;  // a rest's code is 0; pitchChars_ reads codes above 127 as 127
    long n = fit.FitItem(item, next);
    if (n <= 0) return true;
    elapsed += n;

    // A sub-melody header may leave no room for a token and the closing ">".
    // The usual length is one token that needs no rounding.
    if (n <= 960 && kOneToken<kTriplets>[std::size_t(n)]) {
      if (Full()) return false;
      const auto& c = pitchChars_[std::size_t(p)];
      out_.Put3(c[0], c[1], uint8_t(kTokenOfLength[std::size_t(n)].c));
      ++count;
      return !Full();
    }
    n = fit.RoundShort(n, p != 0, rule);
    if (n <= 0) return true;
    if (Full()) return false;
    for (;;) {
      const auto& c = pitchChars_[std::size_t(p)];
      const TokenEntry& l = TokenFor(n);
      out_.Put3(c[0], c[1], uint8_t(l.c));
      if (p >= 2) p = 1;  // the rest of the length is written as rests
      n -= l.ticks;
      ++count;
      // Nothing left (0 is not short), or what is left rounded.
      if (count >= cap || Full() || n == 0) break;
      n = fit.RoundRemainder(n, rule);
      if (n < 40) break;
    }
    return !Full();
  };

  StreamItem it = ItemAt(stream, 2);
  while (it.kind != ItemKind::End) {
    const StreamItem next = NextItem(stream, it);
    if (it.kind == ItemKind::TrackEnd) {
      if (out_.length() > kPartEndBound) break;
      if (part == 1 && limit != 0 && count > limit && elapsed != 0) stop = elapsed;
      count = 0;
      elapsed = 0;
      fit.ResetPart();
      if (++part > kParts) break;
      char header[32];
      std::snprintf(header, sizeof header, "><HMEL=%d,0,0,", part - 1);
      out_.PutText(header);
    } else if (it.IsSound() && !sound(it, next)) {
      break;
    }
    it = next;  // controls are skipped
  }
}

}  // namespace

void WriteMozio(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in,
                OutputBuffer& out) {
  MozioWriter(state, settings, out).Write(in.view());
}

}  // namespace tonbo
