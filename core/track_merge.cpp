#include "core/track_merge.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/stream_items.h"

namespace tonbo {
namespace {

constexpr int64_t kFinished = 0x7FFFFF;

// Writes into the output but never past the input's length.
struct BoundedOut {
  MelodyStream& out;
  std::size_t limit;
  void Put(uint8_t b) {
    if (out.length() < limit) out.Put(b);
  }
  void PutItem(uint8_t code, int64_t ticks) {
    Put(code);
    const auto d = uint16_t(std::min<int64_t>(ticks, 65535));
    Put(uint8_t(d >> 8));
    Put(uint8_t(d));
  }
};

}  // namespace

void MergeTracks(ConversionState& s, const MelodyStream& inStream, MelodyStream& outStream) {
  const auto in = inStream.view();
  s.MinPitch.fill(0);
  s.MaxPitch.fill(0);
  s.NoteCount.fill(0);
  if (s.TrackCount > kTrackTables) s.TrackCount = kTrackTables;
  const int tracks = std::max(0, s.TrackCount);

  std::array<std::size_t, kTrackTables> pos{};
  std::array<int64_t, kTrackTables> time{};
  for (int t = 0; t < tracks; ++t) pos[t] = std::size_t(std::max(0, s.TrackOffset[t]));

  outStream.Clear();
  BoundedOut out{outStream, in.size()};
  out.Put(inStream.At(0));
  out.Put(inStream.At(1));

  const int64_t sixteenth = s.QuarterTicks / 4;
  int cur = 0, current = 0;
  int64_t segmentStart = 0, pendingRest = 0;

  auto close = [&](int v, int64_t T, int64_t b) {
    segmentStart = T;
    if (v == 0 || b <= s.ShortNoteCut) {
      pendingRest += b;
      return;
    }
    FoldPitch(s, 0, v);
    if (pendingRest > 0) {
      out.PutItem(0, pendingRest);
      pendingRest = 0;
    }
    out.PutItem(uint8_t(v), b);
  };

  while (tracks > 0 && int64_t(outStream.length()) < int64_t(in.size()) - 3) {
    int a = 0;
    for (int t = 1; t < tracks; ++t)
      if (time[t] < time[a]) a = t;
    if (time[a] == kFinished) break;
    const int64_t T = time[a];
    const int64_t b = T - segmentStart;

    StreamItem it = ItemAt(in, pos[a]);
    while (it.kind == ItemKind::Control) it = NextItem(in, it);
    pos[a] = it.offset;

    if (it.kind == ItemKind::TrackEnd || it.kind == ItemKind::End) {
      time[a] = kFinished;
      if (a == current) close(cur, T, b);
      continue;
    }
    time[a] += it.duration;
    pos[a] = it.next();
    const int P = it.Pitch();
    const bool takes = P > s.LowNoteCut && (s.HighNotePriority == 1 ? (P > cur || a == current || b >= sixteenth)
                                                                     : (a <= current || cur == 0 || b >= sixteenth));
    if (takes) {
      close(cur, T, b);
      current = a;
      cur = P;
    } else if (P <= s.LowNoteCut && a == current) {
      close(cur, T, b);
      cur = 0;
    }
  }
  if (pendingRest > 0) out.PutItem(0, pendingRest);
}

}  // namespace tonbo
