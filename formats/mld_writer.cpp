#include "formats/mld_writer.h"

#include <algorithm>
#include <array>

#include "core/length_fitting.h"
#include "core/stream_items.h"
#include "core/text_encoding.h"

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
// only at their exact values, else the longest plain length that fits
// (below a sixteenth, the length itself).
constexpr auto kTokenLengths = [] {
  std::array<uint8_t, 193> t{};
  for (int n = 0; n <= 192; ++n) {
    int k = n;
    for (int plain : {192, 144, 96, 72, 48, 36, 24, 12})
      if (plain <= n) {
        k = plain;
        break;
      }
    t[std::size_t(n)] = uint8_t(n == 16 || n == 8 ? n : k);
  }
  return t;
}();

long TokenLength(long n) { return n > 192 ? 192 : kTokenLengths[std::size_t(n)]; }

class MldWriter {
 public:
  MldWriter(const ConversionState& state, const ExportSettings& settings, OutputBuffer& out)
      : settings_(settings),
        out_(out),
        state_(state),
        join_(state.JoinShortRests == 1),
        short_{.grid = state.NoSubSixteenth == 1 ? 12 : 3, .tripletBase = 8, .except = 20, .enabled = join_} {}

  void Run(std::span<const uint8_t> s);

 private:
  void Header();
  void StartPart();
  void EndPart(long lastToken);
  void Finish();
  void PutEvent(uint8_t type, int arg);
  int ControlSize(const StreamItem& it) const;
  void PutControl(const StreamItem& it);
  int Key(int pitch) const;

  const ExportSettings& settings_;
  OutputBuffer& out_;
  const ConversionState& state_;
  const bool join_;
  const ShortRule short_;

  int part_ = 1;
  int channelBase_ = 0;  // c: the part's channel in bits 7-6
  std::size_t chunkStart_ = 0;
  std::array<uint8_t, 128> noteBytes_{};  // the note byte of each pitch in this part
};

void MldWriter::PutEvent(uint8_t type, int arg) {
  out_.Put(0);
  out_.Put(0xFF);
  out_.Put(type);
  out_.Put(uint8_t(arg + channelBase_));
}

void MldWriter::Header() {
  // The 255-byte title field may have cut a double-byte character in two.
  const std::string_view title = Cp932Prefix(settings_.Title.view(), 255);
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
  for (int p = 0; p < 128; ++p) noteBytes_[std::size_t(p)] = uint8_t((p == 0 ? 0 : Key(p)) + channelBase_);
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

void MldWriter::EndPart(long lastToken) {
  out_.Put(uint8_t(lastToken));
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
    case 0xFA: return it.value >= 64 ? 8 : 4;
    case 0xFB: return 4;
    case 0xFC: return 8;
    default: return 0;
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
    case 0xFB: PutEvent(0xE2, int8_t(b) / 2); break;
    case 0xFC:
      PutEvent(0xE0, b % 64);
      PutEvent(0xE1, b / 64 + 2);
      break;
    default: break;
  }
}

int MldWriter::Key(int pitch) const {
  const long key = long(pitch) + settings_.KeyShift - 45;
  return int(std::clamp(key, 1L, part_ == 4 ? 62L : 63L));
}

void MldWriter::Run(std::span<const uint8_t> s) {
  out_.Clear();
  Header();
  StartPart();
  // The part's counters and the fitting are locals: every byte written may
  // alias members.
  LengthFitter fitter(state_, kMldGrid);
  const ShortRule rule = short_;
  const long limit = settings_.NoteLimit;
  long count = 0;      // length tokens written in this part
  long elapsed = 0;    // fitted length of this part so far
  long lastToken = 0;  // G: the delta of the next event
  long mainCut = 0;    // length of the first part when the note limit cut it

  // False when the output is full and the file must be finished.
  const auto sound = [&](const StreamItem& it, const StreamItem& next) {
    if ((limit != 0 && count >= limit) || (part_ >= 2 && mainCut != 0 && elapsed >= mainCut)) {
      if (part_ == 1) count = limit + 1;  // keeps the cut at the part's end
      return true;
    }
    const int p = std::min<int>(it.code, 127);  // Pitch() of a sound: a rest's code is 0
    long n = fitter.FitItem(it, next, join_);
    if (n == 0) return true;
    if (part_ == 1) mainCut += n;
    elapsed += n;
    if (join_) n = fitter.RoundShort(n, p != 0, rule);  // no length is short otherwise
    if (n == 0) return true;
    const uint8_t noteByte = noteBytes_[std::size_t(p)];
    while (n > 0) {
      // Only reachable at a part's start or after control events: a token
      // there would leave no room for the part's end.
      if (out_.length() > kTokenBound) return false;
      const long t = TokenLength(n);
      long left = n - t;
      const bool last = (limit != 0 && count + 1 >= limit) || out_.length() + 3 > kTokenBound;
      if (!last && join_ && left != 0) left = fitter.RoundRemainder(left, rule);
      // A gate beyond the token joins it to the next token of the same note;
      // a piece whose rest was rounded away ends the note.
      const long gate = p == 0 ? 0 : (last ? n > t : left > 0) ? t + 1 : t <= 1 ? t : t - 1;
      out_.Put3(uint8_t(lastToken), noteByte, uint8_t(gate));
      lastToken = t;
      n = left;
      ++count;
      if (last) break;
    }
    return out_.length() <= kTokenBound;
  };

  StreamItem it = ItemAt(s, 2);
  for (;;) {
    if (it.kind == ItemKind::End) break;
    if (it.kind == ItemKind::TrackEnd) {
      EndPart(lastToken);
      if (it.next() >= s.size() || out_.length() > kPartBound || part_ >= kMaxParts) {
        Finish();
        return;
      }
      if (part_ == 1 && (limit == 0 || count <= limit)) mainCut = 0;
      count = elapsed = lastToken = 0;
      fitter.ResetPart();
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
    if (!sound(it, next)) break;
    it = next;
  }
  EndPart(lastToken);
  Finish();
}

}  // namespace

void WriteMld(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in, OutputBuffer& out) {
  MldWriter writer(state, settings, out);
  writer.Run(in.view());
}

}  // namespace tonbo
