#include "cli/conversion_report.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "cli/melody_summary.h"

namespace tonbo::cli {
namespace {

// The melody a target's reader reads from the written bytes, read by
// `back` as a new editor converter reads them.
std::optional<MelodySummary> ReadBack(const FormatInfo& target, std::span<const uint8_t> written, Converter& back) {
  const FormatInfo* reader = FormatByTarget(target.targetKind);  // the mail text's is the file's
  if (!reader || !reader->Reads() || written.empty()) return std::nullopt;
  back.state = {};
  back.settings = {};
  back.ReloadInput = true;
  back.SetInputBytes({written.begin(), written.end()});
  if (!back.ReadInput("", reader->editorSourceType)) return std::nullopt;
  return Summarise(back.stream(), back.state);
}

std::vector<const TrackSummary*> WithNotes(const MelodySummary& m) {
  std::vector<const TrackSummary*> tracks;
  for (const auto& t : m.tracks)
    if (t.noteCount() > 0) tracks.push_back(&t);
  return tracks;
}

std::string Plural(std::size_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

// The pitch of the note of `t` that starts at `beat` (within a 32nd).
std::optional<int> PitchAt(const MelodySummary& m, const TrackSummary& t, double beat) {
  const auto after = std::lower_bound(t.notes.begin(), t.notes.end(), beat,
                                      [&](const NoteAt& n, double b) { return m.Beats(n.start) < b; });
  std::optional<int> best;
  double distance = 0.125;
  for (auto it = after == t.notes.begin() ? after : after - 1; it != t.notes.end() && it <= after; ++it) {
    const double d = std::abs(m.Beats(it->start) - beat);
    if (d <= distance) best = it->pitch, distance = d;
  }
  return best;
}

std::string Range(int low, int high) { return PitchName(low) + ".." + PitchName(high); }

// The flags given that the target's writer does not use.
std::vector<std::string> FlagsNotApplying(const FormatInfo& target, const ReportFlags& f) {
  struct Flag {
    bool given;
    const char* name;
    unsigned uses;
  };
  const ExportOptions& e = f.exp;
  const ReadOptions& r = f.read;
  const Flag flags[] = {
      {bool(e.title), "--title", kUsesTitle | kUsesMelodyTitle},
      {bool(e.header), "--header", kUsesHeader},
      {bool(e.tempo), "--tempo", kUsesTempo},
      {bool(e.key), "--key", kUsesKeyShift},
      {bool(e.noteLimit), "--note-limit", kUsesNoteLimit},
      {bool(e.instrument), "--instrument", kUsesInstrument},
      {e.copyProhibit, "--copy-prohibit", kUsesCopyProhibit},
      {e.triplet16, "--triplet16", kUsesTriplet16},
      {e.mail, "--mail", kUsesMail},
      {e.alsTieToRest, "--als-tie-to-rest", kUsesAlsOptions},
      {e.alsRestBetweenRepeats, "--als-rest-between-repeats", kUsesAlsOptions},
      {e.alsApproxTriplets, "--als-approx-triplets", kUsesAlsOptions},
      {bool(r.velocity), "--velocity", kUsesVelocity},
      {bool(r.program), "--program", kUsesProgram},
      {bool(r.silentTrack), "--silent-track", kUsesSilentTrack},
      {bool(r.transpose), "--transpose", kUsesTranspose},
  };
  std::vector<std::string> names;
  for (const Flag& flag : flags)
    if (flag.given && !(target.uses & flag.uses)) names.emplace_back(flag.name);
  return names;
}

std::string Listed(const std::vector<std::string>& parts) {
  std::string s;
  for (std::size_t i = 0; i < parts.size(); ++i) s += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return s;
}

}  // namespace

std::vector<std::string> DescribeChanges(const Converter& c, const FormatInfo& target,
                                         std::span<const uint8_t> written, const ReportFlags& flags, Converter& back) {
  std::vector<std::string> lines;
  const ExportSettings& e = c.settings;
  const std::string name(PlainName(target));
  const std::optional<MelodySummary> out = ReadBack(target, written, back);
  if (out) {
    const MelodySummary in = Summarise(c.stream(), c.state);
    const auto from = WithNotes(in), to = WithNotes(*out);
    if (to.size() < from.size()) {
      const std::size_t first = to.size() + 1;
      lines.push_back((first == from.size() ? "track " + std::to_string(first)
                                            : "tracks " + std::to_string(first) + ".." + std::to_string(from.size())) +
                      " of " + std::to_string(from.size()) + " dropped; the " + name + " written holds " +
                      Plural(to.size(), "track"));
    }
    // The pitches as the writer shifts them.
    int shift = 0;
    if (target.uses & kUsesKeyShift) shift += e.KeyShift;
    if (target.uses & kUsesTranspose) shift += c.state.Transpose;
    std::vector<std::string> cut, clamped;
    for (std::size_t t = 0; t < std::min(from.size(), to.size()); ++t) {
      const TrackSummary& a = *from[t];
      const TrackSummary& b = *to[t];
      const std::string track = "track " + std::to_string(t + 1) + " ";
      if (b.noteCount() < a.noteCount())
        cut.push_back(track + "keeps " + std::to_string(b.noteCount()) + " of " + std::to_string(a.noteCount()) +
                      " notes and " + Duration(out->Seconds(b.ticks)) + " of " + Duration(in.Seconds(a.ticks)));
      // A written note where the note read at the same beat had a (shifted)
      // pitch outside the written track's range was moved into it.
      int moved = 0, low = 0, high = 0;
      for (const NoteAt& n : b.notes) {
        const std::optional<int> read = PitchAt(in, a, out->Beats(n.start));
        if (!read) continue;
        const int wanted = std::clamp(*read + shift, 1, 127);
        low = low == 0 ? wanted : std::min(low, wanted);
        high = std::max(high, wanted);
        moved += wanted < b.low || wanted > b.high;
      }
      if (moved > 0)
        clamped.push_back(track + Plural(std::size_t(moved), "note") + ", " + Range(low, high) + " written as " +
                          Range(b.low, b.high));
    }
    if (!cut.empty()) lines.push_back("notes cut: " + Listed(cut));
    if (!clamped.empty()) lines.push_back("pitches moved into the range " + name + " holds: " + Listed(clamped));
    // The dialogs take the melody's tempo times the speed factor.
    const long long melodyTempo = (long long)c.state.Tempo * c.state.Speed / 16;
    if ((target.uses & kUsesTempo) && !flags.exp.tempo && out->bpm != melodyTempo)
      lines.push_back("tempo " + std::to_string(melodyTempo) + " written as " + std::to_string(out->bpm) +
                      ", as the " + name + " settings chose it (--tempo sets it)");
  }
  if ((target.uses & kUsesKeyShift) && !flags.exp.key && e.KeyShift != 0)
    lines.push_back("the key is shifted " + std::string(e.KeyShift > 0 ? "up " : "down ") +
                    Plural(std::size_t(std::abs(e.KeyShift)), "semitone") + " by the " + name +
                    " settings' octave fit (--key 0 keeps it)");
  if (const auto names = FlagsNotApplying(target, flags); !names.empty())
    lines.push_back(Listed(names) + (names.size() == 1 ? " does" : " do") + " not apply to " + name);
  return lines;
}

}  // namespace tonbo::cli
