#include "formats/als.h"

#include <algorithm>
#include <array>

#include "core/byte_reader.h"
#include "core/length_fitting.h"
#include "core/stream_builder.h"
#include "core/stream_items.h"

namespace tonbo {
namespace {

// 0xC0..0xDF; 0xCA, 0xCD and 0xD2..0xDF are only read, as thirty-seconds.
constexpr std::array<uint16_t, 32> kCodeTicks = {960, 720, 480, 360, 240,  180, 120, 80, 40, 60, 30,
                                                 30,  15,  30,  600, 1080, 300, 840, 30, 30, 30, 30,
                                                 30,  30,  30,  30,  30,   30,  30,  30, 30, 30};

constexpr std::size_t kStreamBound = 0x1FFFA;  // the reader stops past this offset
constexpr std::size_t kOutputBound = 0x1FFFC;  // the writer stops an item past this length
constexpr std::size_t kBlockSpan = 250;        // bytes between block marks, at least
constexpr uint8_t kBlockMark = 0xA1;

bool IsLengthCode(int b) { return b >= 0xC0 && b <= 0xDF; }

// The ALS values of the shared length fitting, as constants of the code
// (a writer for each of the six choices): F, the grid of the fitting cases,
// a sixteenth when short rests join, else a sixty-fourth; S, the grid of
// the short rounding; approximated triplets are never whole.
template <int F, int S, bool kApprox>
struct AlsValues {
  static constexpr FittingGrid kGrid{
      .unitsPerWhole = 960, .grid = F, .tripletBase = kApprox ? 2560 : 40, .a2TripletClause = true};
  static constexpr ShortRule kShort{.grid = S, .tripletBase = kGrid.tripletBase, .except = kApprox ? 0 : 100};
  using Fitter = BasicLengthFitter<FixedGrid<kGrid>>;
};

class AlsWriter {
 public:
  AlsWriter(const ConversionState& state, const ExportSettings& s, OutputBuffer& out)
      : state_(state),
        s_(s),
        out_(out),
        tieToRest_(s.AlsTieToRest != 0),
        repeats_(s.AlsRestBetweenRepeats != 0),
        approx_(s.AlsApproxTriplets != 0) {
    FillCodes();
    for (int p = 1; p < 128; ++p)
      pitchBytes_[std::size_t(p)] = uint8_t(std::clamp<long long>((long long)p + s.KeyShift - 21, 2, 127));
  }

  void Write(std::span<const uint8_t> stream);

 private:
  template <class Values>
  void WriteTrack(std::span<const uint8_t> stream);
  bool LimitReached() const { return s_.NoteLimit != 0 && count_ >= long(s_.NoteLimit); }
  // The length code for n, 0 when n is below a sixty-fourth.
  uint8_t CodeFor(long n) const;
  // The code for every n up to 1023: the longest up to n, the compound
  // codes unless ties become rests, the triplet codes unless approximated.
  void FillCodes();
  // One note or rest; false when the output is full. The fitting is a
  // local of the walk, not a member: every byte written may alias members.
  template <class Values>
  bool WriteItem(typename Values::Fitter& fit, const StreamItem& it, const StreamItem& next,
                 std::span<const uint8_t> stream);

  const ConversionState& state_;
  const ExportSettings& s_;
  OutputBuffer& out_;
  bool tieToRest_, repeats_, approx_;
  long count_ = 0;            // length codes written
  std::size_t lastMark_ = 0;  // where the last block mark went (0: the file's start)
  std::array<uint8_t, 1024> codes_{};
  std::array<uint8_t, 128> pitchBytes_{};  // the pitch byte of each pitch, 0 for a rest
};

void AlsWriter::FillCodes() {
  struct Step {
    int ticks;
    uint8_t code;
    bool compound;
  };
  static constexpr Step kSteps[] = {{960, 0xC0, false}, {840, 0xD1, true},  {720, 0xC1, false}, {600, 0xCE, true},
                                    {480, 0xC2, false}, {360, 0xC3, false}, {300, 0xD0, true},  {240, 0xC4, false},
                                    {180, 0xC5, false}, {120, 0xC6, false}, {60, 0xC9, false},  {30, 0xCB, false},
                                    {15, 0xCC, false}};
  for (std::size_t n = 0; n < codes_.size(); ++n) {
    for (const Step& st : kSteps) {
      if (int(n) >= st.ticks && !(st.compound && tieToRest_)) {
        codes_[n] = st.code;
        break;
      }
    }
  }
  if (!approx_) {  // the triplets have codes of their own
    codes_[80] = 0xC7;
    codes_[40] = 0xC8;
  }
}

uint8_t AlsWriter::CodeFor(long n) const {
  if (n >= 0 && n < long(codes_.size())) return codes_[n];
  return !tieToRest_ && n == 1080 ? 0xCF : n >= 960 ? 0xC0 : 0;
}

template <class Values>
bool AlsWriter::WriteItem(typename Values::Fitter& fit, const StreamItem& it, const StreamItem& next,
                          std::span<const uint8_t> stream) {
  constexpr ShortRule rule = Values::kShort;
  constexpr long S = rule.grid;
  // Locals, not members, inside the loop: every byte written may alias them.
  const long limit = s_.NoteLimit;
  const bool tieToRest = tieToRest_, repeats = repeats_;
  // Looked up: rests and notes come in no order a branch could foresee.
  const auto pitchByte = [this](int p) { return pitchBytes_[std::size_t(p)]; };
  int p = std::min<int>(it.code, 127);  // Pitch() of a sound: a rest's code is 0
  long n = fit.FitItem(it, next);
  if (n == 0) return true;
  if (rule.IsShort(n)) n = fit.RoundShort(n, p != 0, rule);
  long gap = 0;
  if (repeats) {
    // A note followed by its own pitch gives up a rest at its end; a rest
    // that this note borrowed from does not separate the two.
    StreamItem following = next;
    if (following.kind == ItemKind::Rest && fit.carry().borrow > 0) following = NextItem(stream, following);
    if (following.kind != ItemKind::End && following.code == p && p > 0 && n >= 2 * S) {
      gap = n / 4 / S * S;
      if (gap == 0) gap = S;
      n -= gap;
    }
  }
  if (n == 0) return true;

  long count = count_;
  const std::size_t start = out_.length();
  for (;;) {
    const uint8_t code = CodeFor(n);
    if (code != 0) {
      out_.Put(code);
      n -= kCodeTicks[code - 0xC0];
    }
    ++count;
    if ((limit != 0 && count >= limit) || out_.length() > kOutputBound) break;
    if (rule.IsShort(n)) n = fit.RoundRemainder(n, rule);
    if (n >= 15 && tieToRest) {  // the rest of the note becomes rests
      out_.Put(pitchByte(p));
      p = 0;
    }
    if (n < S && repeats && gap > 0) {  // the gap follows as rests
      out_.Put(pitchByte(p));
      p = 0;
      n = gap;
      gap = 0;
    }
    // Two pitch bytes may have followed the last check; keep room for the
    // final pitch byte and the end byte.
    if (out_.length() > kOutputBound + 1) break;
    if (n < 15) break;  // what is left cannot be written
  }
  count_ = count;
  out_.Put(pitchByte(p));
  if (out_.length() > kOutputBound) return false;
  if (!(limit != 0 && count >= limit) && out_.length() - lastMark_ > kBlockSpan) {
    out_.Insert(start, kBlockMark);
    lastMark_ = start;
  }
  return true;
}

void AlsWriter::Write(std::span<const uint8_t> stream) {
  out_.Put(0xE1);
  out_.Put(0xF0);
  out_.PutText(s_.Title.view());
  out_.Put(0xFD);
  const int tempo = s_.Tempo > 0 ? s_.Tempo : 120;
  out_.Put(0xF1);
  out_.Put(uint8_t(tempo / 2 + 66));
  const bool join = state_.JoinShortRests != 0;
  if (!join)
    approx_ ? WriteTrack<AlsValues<15, 15, true>>(stream) : WriteTrack<AlsValues<15, 15, false>>(stream);
  else if (state_.NoSubSixteenth != 0)
    approx_ ? WriteTrack<AlsValues<60, 60, true>>(stream) : WriteTrack<AlsValues<60, 60, false>>(stream);
  else
    approx_ ? WriteTrack<AlsValues<60, 15, true>>(stream) : WriteTrack<AlsValues<60, 15, false>>(stream);
  out_.Put(0xFF);
}

// Only the first track is written.
template <class Values>
void AlsWriter::WriteTrack(std::span<const uint8_t> stream) {
  typename Values::Fitter fit(state_);
  StreamItem it = ItemAt(stream, 2);
  while (it.IsSound() || it.kind == ItemKind::Control) {
    const StreamItem next = NextItem(stream, it);
    if (it.IsSound() && !LimitReached() && !WriteItem<Values>(fit, it, next, stream)) break;
    it = next;
  }
}

}  // namespace

int AlsCodeTicks(uint8_t code) { return IsLengthCode(code) ? kCodeTicks[code - 0xC0] : 0; }

void ReadAls(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  StreamBuilder b(state, out);
  const ByteReader r(in);
  bool reading = true;
  bool firstNote = true;
  uint64_t tie = 0;
  int pitch = 0;  // before any note, a pitch byte that keeps the pitch gives a rest
  // Facts of the track kept in locals while the stream is written.
  int noteCount = 0, lo = 0, hi = 0;
  const long lowCut = state.LowNoteCut;
  const long shortCut = state.ShortNoteCut;
  std::size_t x = 0;
  for (;;) {
    const int c = r.At(x);
    if (c == kEndOfInput || c == 0xFF) break;
    if (c == 0xF1) {
      const int t = r.At(x + 1);
      if (t > 66) {
        b.SetTempo((t - 66) * 2);
        reading = true;
      }
      x += 2;
      continue;
    }
    if (c == 0xF0) {
      std::size_t end = x + 1;
      while (r.At(end) != kEndOfInput && r.At(end) != 0xFD) ++end;
      ByteReader title(in);
      title.Seek(x + 1);
      state.Title.Assign(title.Take(std::min<std::size_t>(end - (x + 1), 255)));
      x = end + 1;
      continue;
    }
    if (c >= 0xF2) {  // 0xF2..0xFE: no notes until the next valid tempo
      reading = false;
      ++x;
      continue;
    }
    if (IsLengthCode(c) && reading) {
      const int after = r.At(x + 1);
      if (after == kEndOfInput) break;  // a code without its pitch byte
      const uint64_t d = kCodeTicks[c - 0xC0] + tie;
      tie = 0;
      ++noteCount;
      if (IsLengthCode(after)) {  // tied to the next code
        tie = d;
        ++x;
        continue;
      }
      if (after == 0)
        pitch = 0;
      else if (after < 0x80)
        pitch = after + 21;
      if (pitch > lowCut && long(d) > shortCut) {  // IsKeptNote, with the cuts held in locals
        pitch = ClampPitch(pitch);
        lo = lo == 0 || pitch < lo ? pitch : lo;
        hi = pitch > hi ? pitch : hi;
      } else {
        pitch = 0;
      }
      if (pitch == 0) {
        b.AddRest(d);
        ++x;  // the pitch byte is looked at again as a byte of its own
      } else {
        b.PutNoteAfterRest(pitch, d, firstNote, true);
        x += 2;
      }
      if (b.offset() > kStreamBound) break;
      continue;
    }
    if (b.offset() > kStreamBound) break;
    ++x;
  }
  state.NoteCount[0] = noteCount;
  if (lo != 0) {
    FoldPitch(state, 0, lo);
    FoldPitch(state, 0, hi);
  }
  b.Finish(1);
}

void WriteAls(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in, OutputBuffer& out) {
  out.Clear();
  AlsWriter(state, settings, out).Write(in.view());
}

}  // namespace tonbo
