/*
 * Reduces a melody stream to figures per track and puts such figures into words. Summarise walks
 * the stream once, adding up ticks and collecting notes; the MelodySummary methods then derive
 * seconds and totals from what it stored.
 */
#include "cli/melody_summary.h"

#include <algorithm>
#include <cstdio>

#include "core/stream_items.h"

namespace tonbo::cli {

double MelodySummary::Seconds(uint64_t ticks) const {
  // An unset tempo or quarter length gives 0 seconds instead of a division by zero. With tempo 120
  // and 24 ticks a quarter, 96 ticks are 96 * 60 / 2880 = 2 seconds.
  if (tempo <= 0 || quarterTicks <= 0) return 0;
  return double(ticks) * 60.0 / (double(tempo) * quarterTicks);
}

double MelodySummary::LengthSeconds() const {
  uint64_t longest = 0;
  for (const auto& t : tracks) longest = std::max(longest, t.ticks);
  return Seconds(longest);
}

int MelodySummary::NoteCount() const {
  int n = 0;
  for (const auto& t : tracks) n += t.noteCount();
  return n;
}

MelodySummary Summarise(const MelodyStream& melody, const ConversionState& state) {
  MelodySummary m;
  m.tempo = melody.Tempo();
  m.quarterTicks = state.QuarterTicks;
  m.wholeNoteTicks = state.WholeNoteTicks;
  m.bpm = state.Tempo;
  // There is at least one track, even for a stream without items, so tracks.back() below is valid.
  m.tracks.emplace_back();
  const auto stream = melody.view();
  for (StreamItem it = ItemAt(stream, 2); it.kind != ItemKind::End; it = NextItem(stream, it)) {
    if (it.kind == ItemKind::TrackEnd) {
      if (it.next() < stream.size()) m.tracks.emplace_back();
      continue;
    }
    if (!it.IsSound()) continue;
    TrackSummary& t = m.tracks.back();
    // The start is taken before the duration is added. Rests add their ticks too and so push later
    // notes back.
    const uint64_t start = t.ticks;
    t.ticks += it.duration;
    if (it.kind != ItemKind::Note) continue;
    const int p = it.Pitch();
    t.notes.push_back({start, p});
    // 0 stands for "no notes yet"; a plain min would stay at 0.
    t.low = t.low == 0 ? p : std::min(t.low, p);
    t.high = std::max(t.high, p);
  }
  return m;
}

std::string PitchName(int p) {
  // p must not be negative, as it picks the array entry: 21 gives entry 9 and octave 0, "A0 (21)".
  static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  return std::string(names[p % 12]) + std::to_string(p / 12 - 1) + " (" + std::to_string(p) + ")";
}

double Rounded(double x) {
  // From 2^52 on a double has no fraction. The negated test also returns a NaN here, before the
  // integer cast.
  if (!(x < 0x1p52)) return x;  // whole already
  const double whole = double(static_cast<long long>(x));
  return x - whole >= 0.5 ? whole + 1 : whole;
}

std::string Duration(double seconds) {
  // Rounded once, so that 599.96 s is 10:00.0 and not 9:60.0.
  const auto tenths = static_cast<long long>(Rounded(std::max(0.0, seconds) * 10));
  char buf[40];
  std::snprintf(buf, sizeof buf, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return buf;
}

}  // namespace tonbo::cli
