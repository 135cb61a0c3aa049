#include "core/mml_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "core/length_fitting.h"
#include "core/stream_items.h"

namespace tonbo {
namespace {

// Past this output position the writer closes the document; what one item
// or track change can add after it still fits the buffer.
constexpr std::size_t kCloseAt = 0x1FFE2;
constexpr std::size_t kMaxLine = 42;

// A text token of at most four bytes, padded so that it is written with one
// 4-byte copy.
struct Token {
  char text[4];
  uint8_t size;
};

struct LengthToken {
  int ticks;
  Token text;  // 960 div the ticks (two thirds of them, and ".", when divisible by 9)
  Token tied;  // the same after "&"
};

// clang-format off
constexpr LengthToken kTokens[] = {
    {960, {"1", 1}, {"&1", 2}},      {720, {"2.", 2}, {"&2.", 3}},   {480, {"2", 1}, {"&2", 2}},
    {360, {"4.", 2}, {"&4.", 3}},    {240, {"4", 1}, {"&4", 2}},     {180, {"8.", 2}, {"&8.", 3}},
    {160, {"6", 1}, {"&6", 2}},      {120, {"8", 1}, {"&8", 2}},     {90, {"16.", 3}, {{'&', '1', '6', '.'}, 4}},
    {80, {"12", 2}, {"&12", 3}},     {60, {"16", 2}, {"&16", 3}},    {45, {"32.", 3}, {{'&', '3', '2', '.'}, 4}},
    {40, {"24", 2}, {"&24", 3}},     {30, {"32", 2}, {"&32", 3}},    {20, {"48", 2}, {"&48", 3}},
    {15, {"64", 2}, {"&64", 3}},     {5, {"192", 3}, {{'&', '1', '9', '2'}, 4}},
    {1, {"960", 3}, {{'&', '9', '6', '0'}, 4}},
};
// clang-format on

// The greedy choice of the next length token for n ticks (n > 0), as an
// index into kTokens.
constexpr int TokenIndexFor(long n) {
  if (n >= 960) return 0;
  if (n >= 720) return 1;
  if (n >= 480) return 2;
  if (n >= 360) return 3;
  if (n >= 240) return 4;
  if (n >= 180) return 5;
  if (n >= 160 && n % 20 == 0) return 6;
  if (n >= 120) return 7;
  if (n == 100) return 10;  // 60 + 40 rather than 90 + 5 + 5
  if (n >= 90) return 8;
  if (n >= 80 && n % 20 == 0) return 9;
  if (n >= 60) return 10;
  if (n >= 45) return 11;
  if (n >= 40 && n % 20 == 0) return 12;
  if (n >= 30) return 13;
  if (n >= 20 && n % 20 == 0) return 14;
  if (n >= 15) return 15;
  if (n >= 5) return 16;
  return 17;
}

// The choice for every n below a whole note, looked up rather than tested.
struct TokenTable {
  std::array<uint8_t, 960> index{};
  constexpr TokenTable() {
    for (int n = 0; n < 960; ++n) index[std::size_t(n)] = uint8_t(TokenIndexFor(n));
  }
};
constexpr TokenTable kTokenTable;

const LengthToken& TokenFor(long n) { return kTokens[n >= 960 ? 0 : kTokenTable.index[std::size_t(n)]]; }

constexpr Token kNoteNames[12] = {{"c", 1},  {"c#", 2}, {"d", 1},  {"d#", 2}, {"e", 1},  {"f", 1},
                                  {"f#", 2}, {"g", 1},  {"g#", 2}, {"a", 1},  {"a#", 2}, {"b", 1}};
// "O" and the octave, for every octave a clamped pitch can have.
constexpr Token kOctaves[11] = {{"O0", 2}, {"O1", 2}, {"O2", 2}, {"O3", 2}, {"O4", 2}, {"O5", 2},
                                {"O6", 2}, {"O7", 2}, {"O8", 2}, {"O9", 2}, {"O10", 3}};
constexpr Token kIndent = {"  ", 2};

class MmlWriter {
 public:
  MmlWriter(const ConversionState& state, const MelodyStream& in, OutputBuffer& out)
      : state_(state),
        in_(in.view()),
        out_(out),
        join_(state.JoinShortRests == 1),
        fitter_(state, {.unitsPerWhole = 960,
                        .grid = state.NoSubSixteenth == 1 ? 60 : 15,
                        .tripletBase = 40,
                        .a2TripletClause = true}),
        rule_{.grid = fitter_.grid().grid, .tripletBase = 40, .except = 100} {}

  void Run() {
    out_.Clear();
    long long tempo = state_.Tempo;
    if (state_.Speed >= 1 && state_.Speed <= 255) tempo = tempo * state_.Speed / 16;
    Text("T");
    Number(tempo);
    Text("\r\n{\r\n");
    if (!state_.Title.empty()) TitleLine();
    lineStart_ = Pos();

    StreamItem next = ItemAt(in_, 2);
    while (next.kind != ItemKind::End) {
      const StreamItem it = next;
      next = NextItem(in_, it);
      if (it.kind == ItemKind::TrackEnd) {
        if (Pos() > kCloseAt) break;
        NewTrack();
      } else if (it.kind == ItemKind::Control) {
        if (it.code != 0xFC && it.code != 0xFB) continue;
        Indent();
        Text(it.code == 0xFC ? "@" : "V");
        Number(it.value);
        if (Pos() > kCloseAt) break;  // a run of controls must not pass the close either
      } else {
        SoundItem(it, next);
        if (Pos() > kCloseAt) break;
      }
    }
    Text("\r\n}");
  }

 private:
  std::size_t Pos() const { return out_.length(); }
  void Text(std::string_view s) { out_.PutText(s); }
  void Number(long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.PutText(std::string_view(buf, std::size_t(r.ptr - buf)));
  }
  void Put(const Token& t) { out_.PutShortText(t.text, t.size); }
  void Indent() {
    if (lineStart_ == Pos()) Put(kIndent);
  }

  // Quotes and backslashes are escaped byte by byte, also as the second
  // byte of a double-byte character, as the reader unescapes them.
  void TitleLine() {
    Text("  '");
    for (char c : state_.Title.view()) {
      if (c == '\'' || c == '\\') out_.Put('\\');
      out_.Put(uint8_t(c));
    }
    Text("'\r\n\r\n");
  }

  void NewTrack() {
    fitter_.ResetPart();
    octave_ = 0;
    haveDefaultLength_ = false;
    Text("\r\n}\r\n{\r\n");
    lineStart_ = Pos();
  }

  void SoundItem(const StreamItem& it, const StreamItem& next) {
    const int p = it.Pitch();
    long n;
    if (join_) {
      n = fitter_.FitItem(it, next);
      n = fitter_.RoundShort(n, p != 0, rule_);
    } else {
      n = fitter_.TimeBase(it.duration);  // the time base alone, with its carry
    }
    if (n > 0) WriteLength(p, n);
    if (Pos() - lineStart_ > kMaxLine) {
      Text("\r\n");
      lineStart_ = Pos();
    }
  }

  void WriteLength(int p, long n) {
    Indent();
    if (!haveDefaultLength_) {
      Text("L8");
      haveDefaultLength_ = true;
    }
    if (p == 0) {
      out_.Put('r');
    } else {
      const int q = int(std::clamp<long long>(static_cast<long long>(p) + state_.Transpose, 2, 127));
      if (q / 12 != octave_) {
        octave_ = q / 12;
        Put(kOctaves[octave_]);
      }
      Put(kNoteNames[q % 12]);
    }
    // The default length is an eighth: 120 is the bare name, 180 the name and ".".
    if (n == 120) return;
    if (n == 180) {
      out_.Put('.');
      return;
    }
    // Each tied token goes out with its "&": nothing is checked between them.
    bool tied = false;
    while (n > 0) {
      const LengthToken& t = TokenFor(n);
      Put(tied ? t.tied : t.text);
      n -= t.ticks;
      if (join_) n = fitter_.RoundRemainder(n, rule_);
      if (Pos() > kCloseAt) return;
      tied = true;
    }
  }

  const ConversionState& state_;
  std::span<const uint8_t> in_;
  OutputBuffer& out_;
  const bool join_;
  LengthFitter fitter_;
  const ShortRule rule_;
  std::size_t lineStart_ = 0;
  int octave_ = 0;  // 0: none written in this track
  bool haveDefaultLength_ = false;
};

}  // namespace

void WriteMml(const ConversionState& state, const ExportSettings& /*settings*/, const MelodyStream& in,
              OutputBuffer& out) {
  MmlWriter(state, in, out).Run();
}

}  // namespace tonbo
