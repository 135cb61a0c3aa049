#include "core/editor_part.h"

#include <algorithm>
#include <array>

#include "core/byte_reader.h"
#include "core/length_fitting.h"
#include "core/stream_builder.h"
#include "core/stream_items.h"

namespace tonbo {
namespace {

int CodeTicks(int code) { return code >= 1 && code <= 13 ? kLengthCodeTicks[code] : 30; }

// The greedy length code for n: the triplets only at their exact values,
// otherwise the longest of codes 1..10 that does not exceed n.
constexpr std::array<uint8_t, 960> CodeTable() {
  std::array<uint8_t, 960> t{};
  for (int n = 0; n < 960; ++n) {
    int code = 10;
    for (int c = 1; c <= 10; ++c)
      if (kLengthCodeTicks[std::size_t(c)] <= n) {
        code = c;
        break;
      }
    t[std::size_t(n)] = uint8_t(n == 160 ? 11 : n == 80 ? 12 : n == 40 ? 13 : code);
  }
  return t;
}
constexpr auto kCodeFor = CodeTable();

int CodeFor(long n) { return n >= 960 ? 1 : kCodeFor[std::size_t(n)]; }

int CurrentPartOf(const EditorPart& part) {
  return part.CurrentPart >= 0 && part.CurrentPart < kPartCount ? part.CurrentPart : 0;
}

// The entries of the current part, at most 2048.
int NoteCountOf(const EditorPart& part) {
  return std::clamp(part.PartNoteCount[std::size_t(CurrentPartOf(part))], 0, kPartCapacity);
}

}  // namespace

std::size_t SerialiseEditorPart(const EditorPart& part, FixedBuffer& out) {
  out.Clear();
  out.Put(uint8_t(part.EditorTempo));
  const int p = CurrentPartOf(part);
  const int n = NoteCountOf(part);
  for (int i = 0; i < n; ++i) {
    out.Put(uint8_t(part.EditorLengths[p][i]));
    out.Put(uint8_t(part.EditorPitches[p][i]));
  }
  out.Put(0xFF);
  return std::size_t(2 * n + 1);
}

void ReadEditorPart(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  StreamBuilder b(state, out);
  ByteReader r(in);
  const int tempo = r.At(0) == kEndOfInput ? 0 : r.At(0);
  b.SetTempo(tempo);
  uint32_t accumulated = 0;  // ticks of the item, held at its 65535 cap
  int current = 0;
  for (std::size_t j = 1; j < in.size(); j += 2) {
    const int code = r.At(j);
    if (code == 0xFF) break;
    const int pitch = r.At(j + 1) == kEndOfInput ? 0 : r.At(j + 1);
    ++state.NoteCount[0];
    if (pitch == 0) {
      current = 0;
    } else if (pitch >= 2 && pitch <= 127) {
      current = pitch;
      FoldPitch(state, 0, pitch);
    }
    accumulated = std::min<uint32_t>(accumulated + uint32_t(CodeTicks(code)), 65535);
    if (r.At(j + 3) == 1) continue;  // a tie extends this item
    b.PutNoteCapped(current, accumulated);
    accumulated = 0;
    if (b.offset() > 0x1FFFD) break;
  }
  // The part is one track without a track table of its own.
  state.TrackOffset[0] = 0;
}

void PrepareExportState(ConversionState& state, const EditorPart& part) {
  state.TrackCount = 1;
  const auto& pitches = part.EditorPitches[std::size_t(CurrentPartOf(part))];
  int lo = 0, hi = 0;
  for (int i = 0, n = NoteCountOf(part); i < n; ++i) {
    const int p = pitches[std::size_t(i)];
    if (p < 2) continue;
    if (lo == 0 || p < lo) lo = p;
    if (p > hi) hi = p;
  }
  state.MinPitch[0] = lo;
  state.MaxPitch[0] = hi;
}

void WriteEditorPart(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in,
                     OutputBuffer& out) {
  out.Clear();
  out.Put(uint8_t(ClampPitch(state.Tempo, 4, 255)));
  const int G = state.NoSubSixteenth == 1 ? 60 : 15;
  LengthFitter fitter(state, {.unitsPerWhole = 960, .grid = G, .tripletBase = 40, .a2TripletClause = true});
  const ShortRule itemRule{.grid = G, .tripletBase = 40, .except = 100};
  const ShortRule remainderRule{.grid = 15};

  const auto s = in.view();
  for (std::size_t pos = 2;;) {
    // Items are decoded where they are used rather than copied along.
    const StreamItem it = ItemAt(s, pos);
    if (it.kind == ItemKind::End || it.kind == ItemKind::TrackEnd) break;
    pos = it.next();
    if (!it.IsSound()) continue;
    const StreamItem next = ItemAt(s, pos);
    const int p = it.Pitch();
    long n = fitter.FitItem(it, next);
    if (itemRule.IsShort(n)) n = fitter.RoundShort(n, p != 0, itemRule);
    // The first pair carries the pitch (0 for a rest), the others tie.
    uint8_t pitch = p == 0 ? 0 : uint8_t(std::clamp<long>(long(p) + settings.KeyShift, 2, 127));
    bool full = false;
    while (n >= 15 && !full) {
      const int code = CodeFor(n);
      n -= kLengthCodeTicks[std::size_t(code)];
      out.Put(uint8_t(code));
      out.Put(pitch);
      pitch = 1;
      full = out.length() > 0x1FFFD;
      if (remainderRule.IsShort(n)) n = fitter.RoundRemainder(n, remainderRule);
    }
    if (full) break;
  }
}

}  // namespace tonbo
