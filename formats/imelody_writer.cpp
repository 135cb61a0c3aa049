#include "formats/imelody_writer.h"

#include <algorithm>

#include "core/length_fitting.h"
#include "core/stream_items.h"

namespace tonbo {
namespace {

constexpr std::size_t kTokenBound = 0x1FFF9;    // no token once the output is longer
constexpr std::size_t kPartBound = 0x1FFE8;     // no new part once the output is longer
constexpr std::size_t kControlBound = 0x1FFFC;  // control events leave room for the part's end
constexpr int kMaxParts = 4;

// i-melody lengths count 192 ticks to the whole note; the fitting grid is
// the sixteenth (12), and 8 x 2^k are the triplet lengths.
constexpr FittingGrid kMldGrid{.unitsPerWhole = 192, .grid = 12, .tripletBase = 8};

// The token for what is left of a length: sixteenth and eighth triplets
// only at their exact values, else the longest plain length that fits.
long TokenLength(long n) {
  if (n == 16 || n == 8) return n;
  for (long t : {192L, 144L, 96L, 72L, 48L, 36L, 24L, 12L})
    if (t <= n) return t;
  return n;
}

class MldWriter {
 public:
  MldWriter(const ConversionState& state, const ExportSettings& settings, OutputBuffer& out)
      : settings_(settings),
        out_(out),
        fitter_(state, kMldGrid),
        join_(state.JoinShortRests == 1),
        short_{.grid = state.NoSubSixteenth == 1 ? 12 : 3, .tripletBase = 8, .except = 20, .enabled = join_} {}

  void Run(std::span<const uint8_t> s);

 private:
  void Header();
  void StartPart();
  void EndPart();
  void Finish();
  void PutEvent(uint8_t type, int arg);
  int ControlSize(const StreamItem& it) const;
  void PutControl(const StreamItem& it);
  // False when the output is full and the file must be finished.
  bool PutSound(const StreamItem& it, const StreamItem& next);
  int Key(int pitch) const;

  const ExportSettings& settings_;
  OutputBuffer& out_;
  LengthFitter fitter_;
  const bool join_;
  const ShortRule short_;

  int part_ = 1;
  int channelBase_ = 0;  // c: the part's channel in bits 7-6
  std::size_t chunkStart_ = 0;
  long count_ = 0;      // length tokens written in this part
  long elapsed_ = 0;    // fitted length of this part so far
  long lastToken_ = 0;  // G: the delta of the next event
  long mainCut_ = 0;    // length of the first part when the note limit cut it
};

void MldWriter::PutEvent(uint8_t type, int arg) {
  out_.Put(0);
  out_.Put(0xFF);
  out_.Put(type);
  out_.Put(uint8_t(arg + channelBase_));
}

void MldWriter::Header() {
  const std::string_view title = settings_.Title.view();
  const auto t = uint16_t(title.size());
  out_.PutText("melo");
  out_.Put32(0);  // the file length, filled in at the end
  out_.Put16(uint16_t(t + 26));
  out_.Put(0x01);
  out_.Put(0x01);
  out_.Put(1);  // the track count, filled in at the end
  out_.PutText("titl");
  out_.Put16(t);
  out_.PutText(title);
  out_.PutText("sorc");
  out_.Put16(1);
  out_.Put(settings_.CopyProhibit == 1 ? 0x03 : 0x02);
  out_.PutText("vers");
  out_.Put16(4);
  out_.PutText("0100");
}

void MldWriter::StartPart() {
  channelBase_ = (part_ - 1) * 64;
  chunkStart_ = out_.length();
  out_.PutText("trac");
  out_.Put32(0);  // the chunk length, filled in at its end
  // Timebase code 3: 48 ticks per quarter note.
  const int tempo = settings_.Tempo > 0 ? settings_.Tempo : 120;
  out_.Put(0);
  out_.Put(0xFF);
  out_.Put(0xC3);
  out_.Put(uint8_t(tempo));
  const int I = settings_.Instrument;
  if (I >= 1 && I <= 256) {
    PutEvent(0xE0, (I - 1) % 64);
    if (I > 64) PutEvent(0xE1, (I - 1) / 64 % 4);
  }
}

void MldWriter::EndPart() {
  out_.Put(uint8_t(lastToken_));
  out_.Put(0xFF);
  out_.Put(0xDF);
  out_.Put(0x00);
  out_.Set32(chunkStart_ + 4, uint32_t(out_.length() - chunkStart_ - 8));
}

void MldWriter::Finish() {
  out_.Set32(4, uint32_t(out_.length() - 8));
  out_.Set(12, uint8_t(part_));
}

int MldWriter::ControlSize(const StreamItem& it) const {
  switch (it.code) {
    case 0xFA:
      return it.value >= 64 ? 8 : 4;
    case 0xFB:
      return 4;
    case 0xFC:
      return 8;
    default:
      return 0;
  }
}

// The stream's instrument, volume and program items as events of the
// channel; the bank event tells a General MIDI program (bank bit 1) from
// the handset's own instrument numbers.
void MldWriter::PutControl(const StreamItem& it) {
  const int b = it.value;
  switch (it.code) {
    case 0xFA:
      PutEvent(0xE0, b % 64);
      if (b >= 64) PutEvent(0xE1, b / 64);
      break;
    case 0xFB:
      PutEvent(0xE2, int8_t(b) / 2);
      break;
    case 0xFC:
      PutEvent(0xE0, b % 64);
      PutEvent(0xE1, b / 64 + 2);
      break;
    default:
      break;
  }
}

int MldWriter::Key(int pitch) const {
  const long key = long(pitch) + settings_.KeyShift - 45;
  return int(std::clamp(key, 1L, part_ == 4 ? 62L : 63L));
}

bool MldWriter::PutSound(const StreamItem& it, const StreamItem& next) {
  const long limit = settings_.NoteLimit;
  if ((limit != 0 && count_ >= limit) || (part_ >= 2 && mainCut_ != 0 && elapsed_ >= mainCut_)) {
    if (part_ == 1) count_ = limit + 1;  // keeps the cut at the part's end
    return true;
  }
  const int p = it.Pitch();
  long n = fitter_.FitItem(it, next, join_);
  if (n == 0) return true;
  if (part_ == 1) mainCut_ += n;
  elapsed_ += n;
  if (join_) n = fitter_.RoundShort(n, p != 0, short_);  // no length is short otherwise
  if (n == 0) return true;
  const auto noteByte = uint8_t((p == 0 ? 0 : Key(p)) + channelBase_);
  while (n > 0) {
    // Only reachable at a part's start or after control events: a token
    // there would leave no room for the part's end.
    if (out_.length() > kTokenBound) return false;
    const long t = TokenLength(n);
    // A gate beyond the token joins it to the next token of the same note.
    const long gate = p == 0 ? 0 : n > t ? t + 1 : t <= 1 ? t : t - 1;
    out_.Put(uint8_t(lastToken_));
    out_.Put(noteByte);
    out_.Put(uint8_t(gate));
    lastToken_ = t;
    n -= t;
    ++count_;
    if ((limit != 0 && count_ >= limit) || out_.length() > kTokenBound) break;
    if (join_) n = fitter_.RoundRemainder(n, short_);
  }
  return out_.length() <= kTokenBound;
}

void MldWriter::Run(std::span<const uint8_t> s) {
  out_.Clear();
  Header();
  StartPart();
  StreamItem it = ItemAt(s, 2);
  for (;;) {
    if (it.kind == ItemKind::End) break;
    if (it.kind == ItemKind::TrackEnd) {
      EndPart();
      if (it.next() >= s.size() || out_.length() > kPartBound || part_ >= kMaxParts) {
        Finish();
        return;
      }
      const long limit = settings_.NoteLimit;
      if (part_ == 1 && (limit == 0 || count_ <= limit)) mainCut_ = 0;
      count_ = elapsed_ = lastToken_ = 0;
      fitter_.ResetPart();
      ++part_;
      StartPart();
      it = NextItem(s, it);
      continue;
    }
    if (it.kind == ItemKind::Control) {
      if (settings_.Instrument == 0) {
        if (out_.length() + std::size_t(ControlSize(it)) > kControlBound) break;
        PutControl(it);
        // The General MIDI equivalent after a handset instrument is not written.
        if (const StreamItem after = NextItem(s, it);
            it.code == 0xFA && after.kind == ItemKind::Control && after.code == 0xFC)
          it = after;
      }
      it = NextItem(s, it);
      continue;
    }
    const StreamItem next = NextItem(s, it);
    if (!PutSound(it, next)) break;
    it = next;
  }
  EndPart();
  Finish();
}

}  // namespace

void WriteMld(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in, OutputBuffer& out) {
  MldWriter writer(state, settings, out);
  writer.Run(in.view());
}

}  // namespace tonbo
