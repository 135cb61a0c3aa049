#include "formats/cmd.h"

#include <algorithm>
#include <array>

#include "core/byte_reader.h"
#include "core/length_fitting.h"
#include "core/stream_builder.h"
#include "core/stream_items.h"

namespace tonbo {
namespace {

// Ticks of the length characters "0".."9" at 960 per whole note.
constexpr int kLengthTicks[10] = {960, 60, 120, 180, 240, 360, 480, 720, 80, 160};
// Semitones above C of the note characters "1".."7".
constexpr int kSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
// The note character of each semitone above C, and whether the octave
// character is raised for it.
constexpr uint8_t kNoteChars[12] = {'1', '1', '2', '2', '3', '4', '4', '5', '5', '6', '6', '7'};
constexpr uint8_t kRaised[12] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};

constexpr std::size_t kStreamBound = 0x1FFFA;  // the reader stops past this offset
constexpr std::size_t kOutputBound = 0x1FFFD;  // the writer stops past this length
constexpr std::size_t kTitleLine = 15;         // bytes of the title line, at most

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLineBreak(int c) { return c == '\r' || c == '\n'; }

// The first position from p on that holds no CR or LF (or the end).
std::size_t SkipLineBreaks(const ByteReader& r, std::size_t p) {
  while (IsLineBreak(r.At(p))) ++p;
  return p;
}

// Pitch of a note and an octave character: odd octave digits are natural,
// even ones raise the note; "1"/"2" are the octave of 60.
int TokenPitch(int note, int octave) {
  const int semitone = note >= '1' && note <= '7' ? kSemitones[note - '1'] : 0;
  return 48 + 12 * ((octave - 47) / 2) + ((octave - 48) % 2 == 0 ? 1 : 0) + semitone;
}

bool IsTitleEnd(const ByteReader& r, std::size_t p) {
  const int c = r.At(p);
  return IsLineBreak(c) || (c == '*' && r.At(p + 1) == '6') || (c == ']' && r.At(p + 1) == ']');
}

bool IsLeadByte(uint8_t c) { return (c >= 0x80 && c <= 0x9F) || c >= 0xE0; }

// The length character for each n from a sixteenth to a whole and its
// ticks: the triplets at their exact lengths, else by n / 60 (every other
// character's length is a multiple of 60).
struct LengthToken {
  char c;
  uint16_t ticks;
};
constexpr auto kLengthOf = [] {
  constexpr LengthToken kBySixteenths[16] = {{'1', 60},  {'1', 60},  {'2', 120}, {'3', 180}, {'4', 240}, {'4', 240},
                                             {'5', 360}, {'5', 360}, {'6', 480}, {'6', 480}, {'6', 480}, {'6', 480},
                                             {'7', 720}, {'7', 720}, {'7', 720}, {'7', 720}};
  std::array<LengthToken, 961> t{};
  for (int n = 60; n < 960; ++n) t[std::size_t(n)] = kBySixteenths[n / 60];
  t[80] = {'8', 80};
  t[160] = {'9', 160};
  t[960] = {'0', 960};
  return t;
}();

// Lengths of a whole and more are written from whole notes.
const LengthToken& LengthFor(long n) { return kLengthOf[std::size_t(n < 960 ? n : 960)]; }

// The note and octave characters of pitch p + key shift; 0 is a rest, 1
// the tie that continues a note.
std::array<std::array<uint8_t, 2>, 128> PitchCharacters(int keyShift) {
  std::array<std::array<uint8_t, 2>, 128> t{};
  t[0] = {'0', '0'};
  t[1] = {'0', '1'};
  for (int p = 2; p < 128; ++p) {
    const long long L = std::clamp<long long>((long long)p + keyShift, 60, 107);
    const int s = int(L % 12);
    t[std::size_t(p)] = {kNoteChars[s], uint8_t(39 + 2 * (L / 12) + kRaised[s])};
  }
  return t;
}

char TempoDigit(int t) {
  for (int i = 0; i < 9; ++i)
    if (t <= kCmdTempos[i]) return char('0' + i);
  return '9';
}

void WriteTitleLine(const FixedText& title, OutputBuffer& out) {
  const auto& t = title.bytes;
  std::size_t w = 0;
  for (std::size_t i = 0; i < kTitleLine && t[i] != 0;) {
    const uint8_t c = uint8_t(t[i]);
    if (IsLeadByte(c)) {  // a double-byte character is kept whole or left out
      if (w > kTitleLine - 2) break;
      out.Put(c);
      out.Put(uint8_t(t[i + 1]));
      w += 2;
      i += 2;
    } else {
      if (w > kTitleLine - 1) break;
      // "]]" would read back as a header
      out.Put(c == ']' && t[i + 1] == ']' ? uint8_t(' ') : c);
      ++w;
      ++i;
    }
  }
  if (w > 0) out.PutText("\r\n");
}

}  // namespace

void ReadCmd(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  StreamBuilder b(state, out);
  ByteReader r(in);
  std::size_t x = 0;
  while (r.At(x) != kEndOfInput && !IsTitleEnd(r, x)) ++x;
  state.Title.Assign(r.Take(std::min<std::size_t>(x, 255)));

  int mode = -1;  // -1 outside, 0 a tempo digit is expected, else the tempo: tokens are read
  bool firstNote = true;
  uint64_t tie = 0;
  int pitch = 0;  // a tie before any note continues a rest
  // Facts of the track kept in locals while the stream is written.
  int noteCount = 0, lo = 0, hi = 0;
  const long lowCut = state.LowNoteCut;
  const long shortCut = state.ShortNoteCut;
  const std::size_t size = in.size();
  while (x < size) {
    const int c = r.At(x);
    if (c == '*' && r.At(x + 1) == '6' && r.At(x + 2) == '*' && r.At(x + 3) == '6') {
      mode = 0;
      x += 4;
    } else if (c == ']' && r.At(x + 1) == ']') {
      mode = 0;
      x += 2;
    } else if (c == '*') {
      mode = -1;
      x += 2;
    } else if (IsDigit(c) && mode == 0) {
      mode = kCmdTempos[c - '0'];
      b.SetTempo(mode);
      ++x;
    } else if (IsDigit(c) && mode > 0 && x + 2 < size) {
      const std::size_t notePos = SkipLineBreaks(r, x + 1);
      const std::size_t octavePos = SkipLineBreaks(r, notePos + 1);
      const int note = r.At(notePos), octave = r.At(octavePos);
      if (note == kEndOfInput || octave == kEndOfInput) break;  // a token cut off by the end
      const uint64_t d = uint64_t(kLengthTicks[c - '0']) + tie;
      tie = 0;
      ++noteCount;
      if (note == '0' && octave == '0')
        pitch = 0;
      else if (!(note == '0' && octave == '1'))
        pitch = TokenPitch(note, octave);
      x = octavePos;
      // A tie token next continues this one.
      const std::size_t nextNote = SkipLineBreaks(r, SkipLineBreaks(r, x + 1) + 1);
      const std::size_t nextOctave = SkipLineBreaks(r, nextNote + 1);
      if (r.At(nextNote) == '0' && r.At(nextOctave) == '1' && x + 4 <= size) {
        tie = d;
        ++x;
        continue;
      }
      if (pitch > lowCut && long(d) > shortCut) {  // IsKeptNote, with the cuts held in locals
        pitch = ClampPitch(pitch);
        lo = lo == 0 || pitch < lo ? pitch : lo;
        hi = pitch > hi ? pitch : hi;
      } else {
        pitch = 0;
      }
      if (pitch == 0) {
        b.AddRest(d);
      } else {
        b.PutNoteAfterRest(pitch, d, firstNote, true);
        if (b.offset() > kStreamBound) break;
      }
      ++x;
    } else {
      ++x;
    }
  }
  state.NoteCount[0] = noteCount;
  if (lo != 0) {
    FoldPitch(state, 0, lo);
    FoldPitch(state, 0, hi);
  }
  b.Finish(1);
}

void WriteCmd(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in, OutputBuffer& out) {
  out.Clear();
  WriteTitleLine(state.Title, out);
  out.PutText(settings.Title.view());
  out.Put(uint8_t(TempoDigit(settings.Tempo > 0 ? settings.Tempo : state.Tempo)));

  // The MOZIO fitting without sixteenth triplets, on one part. Counters
  // are locals: every byte written may alias anything else.
  LengthFitter fit(state, {.unitsPerWhole = 960, .grid = 60, .tripletBase = 80});
  const ShortRule rule{.grid = 60, .tripletBase = 80};
  const long limit = settings.NoteLimit;
  const auto pitchChars = PitchCharacters(settings.KeyShift);
  long count = 0;
  const auto stream = in.view();
  StreamItem it = ItemAt(stream, 2);
  while (it.IsSound() || it.kind == ItemKind::Control) {
    const StreamItem next = NextItem(stream, it);
    if (it.IsSound() && !(limit != 0 && count >= limit)) {
      int p = std::min<int>(it.code, 127);  // Pitch() of a sound: a rest's code is 0
      long n = fit.FitItem(it, next);
      if (rule.IsShort(n)) n = fit.RoundShort(n, p != 0, rule);
      // Tokens down to a sixteenth; a smaller remainder is dropped.
      while (n >= 60) {
        const LengthToken& l = LengthFor(n);
        n -= l.ticks;
        const auto& c = pitchChars[std::size_t(p)];
        out.Put3(uint8_t(l.c), c[0], c[1]);
        if (p >= 2) p = 1;  // the further tokens of the note are ties
        ++count;
        if ((limit != 0 && count >= limit) || out.length() > kOutputBound) break;
        if (rule.IsShort(n)) n = fit.RoundRemainder(n, rule);
      }
      if (out.length() > kOutputBound) break;
    }
    it = next;
  }
}

}  // namespace tonbo
