#include "core/track_merge.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/stream_items.h"

namespace tonbo {
namespace {

// Writes whole items into the output, never past the input's length: the
// merged line lives in a buffer the size of the stream it came from.
struct BoundedOut {
  MelodyStream& out;
  std::size_t limit;
  bool Fits(std::size_t n) const { return out.length() + n <= limit; }
  void Put(uint8_t b) {
    if (Fits(1)) out.Put(b);
  }
  bool PutItem(uint8_t code, uint16_t ticks) {
    if (!Fits(3)) return false;
    out.Put(code);
    out.Put16(ticks);
    return true;
  }
};

// The time of a finished track: beyond any time a stream can reach
// (at most 43690 items of 65535 ticks), so it is never the earliest.
constexpr int64_t kFinished = INT64_MAX;

}  // namespace

void MergeTracks(ConversionState& s, const MelodyStream& inStream, MelodyStream& outStream) {
  const auto in = inStream.view();
  s.MinPitch.fill(0);
  s.MaxPitch.fill(0);
  s.NoteCount.fill(0);
  if (s.TrackCount > kTrackTables) s.TrackCount = kTrackTables;
  const int tracks = std::max(0, s.TrackCount);

  // Per track: the stream position of its next item and the tick at which
  // that item begins.
  std::array<std::size_t, kTrackTables> pos{};
  std::array<int64_t, kTrackTables> time{};
  for (int t = 0; t < tracks; ++t) pos[t] = std::size_t(std::max(0, s.TrackOffset[t]));

  outStream.Clear();
  BoundedOut out{outStream, in.size()};
  out.Put(inStream.At(0));
  out.Put(inStream.At(1));

  const int64_t sixteenth = s.QuarterTicks / 4;
  int cur = 0;      // the sounding pitch, 0 for none
  int current = 0;  // the track it comes from
  int64_t segmentStart = 0;
  int64_t pendingRest = 0;

  // Rest time longer than one item is written as several items, so the
  // merged line keeps its timing.
  auto flushRest = [&] {
    while (pendingRest > 0) {
      const auto r = uint16_t(std::min<int64_t>(pendingRest, 65535));
      if (!out.PutItem(0, r)) return;
      pendingRest -= r;
    }
  };

  auto close = [&](int v, int64_t T, int64_t b) {
    segmentStart = T;
    if (v == 0 || b <= s.ShortNoteCut) {
      pendingRest += b;
      return;
    }
    FoldPitch(s, 0, v);
    flushRest();
    // A note longer than one item sounds for 65535 ticks; the rest of its
    // time becomes rest before the next note.
    const auto d = uint16_t(std::min<int64_t>(b, 65535));
    out.PutItem(uint8_t(v), d);
    pendingRest += b - d;
  };

  while (tracks > 0 && int64_t(outStream.length()) < int64_t(in.size()) - 3) {
    // The track whose next item starts first; the lowest-numbered among equals.
    int a = 0;
    int64_t T = time[0];
    for (int t = 1; t < tracks; ++t)
      if (time[t] < T) T = time[t], a = t;
    if (T == kFinished) break;  // every track is finished
    const int64_t b = T - segmentStart;

    // Control items are not carried into the merged line.
    std::size_t p = pos[a];
    StreamItem it = ItemAt(in, p);
    while (it.kind == ItemKind::Control) it = ItemAt(in, p += 2);

    if (it.kind == ItemKind::TrackEnd || it.kind == ItemKind::End) {
      time[a] = kFinished;
      pos[a] = p;
      if (a == current) close(cur, T, b);  // the line keeps its pitch
      continue;
    }
    time[a] += it.duration;
    pos[a] = p + 3;
    const int P = it.Pitch();
    const bool takesOver = P > s.LowNoteCut && (s.HighNotePriority == 1 ? (P > cur || a == current || b >= sixteenth)
                                                                        : (a <= current || cur == 0 || b >= sixteenth));
    if (takesOver) {
      close(cur, T, b);
      current = a;
      cur = P;
    } else if (P <= s.LowNoteCut && a == current) {
      // A rest or a cut note in the sounding track ends its note.
      close(cur, T, b);
      cur = 0;
    }
  }
  flushRest();
}

}  // namespace tonbo
