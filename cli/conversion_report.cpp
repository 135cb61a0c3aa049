#include "cli/conversion_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "cli/melody_summary.h"
#include "core/midi_writer.h"
#include "core/smf_reader.h"
#include "core/stream_items.h"
#include "core/text_encoding.h"

namespace tonbo::cli {
namespace {

// Every reader stops adding items within 16 bytes of the stream's end: a
// stream longer than this is one the reading filled.
constexpr std::size_t kFullStream = kBufferCapacity - 16;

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

// A source track and the written track that holds it (none: dropped).
struct TrackPair {
  std::size_t number;  // the source track's, from 1
  const TrackSummary* from;
  const TrackSummary* to;
};

// Writers write the stream's tracks in order, a part each, and every reader
// but the MIDI reader reads a track for each part, empty or not. The MIDI
// reader leaves no track for a MIDI track without notes: a MIDI file's
// tracks read back are the source's tracks that hold notes, in order.
std::vector<TrackPair> PairTracks(const MelodySummary& in, const MelodySummary& out, bool midi) {
  std::vector<TrackPair> pairs;
  std::size_t next = 0;
  for (std::size_t i = 0; i < in.tracks.size(); ++i) {
    if (midi && in.tracks[i].noteCount() == 0) continue;
    pairs.push_back({i + 1, &in.tracks[i], next < out.tracks.size() ? &out.tracks[next] : nullptr});
    ++next;
  }
  return pairs;
}

// Ticks a quarter note on the grid the target's writer works on: the MIDI
// writer copies ticks and writes QuarterTicks as the division; every other
// writer fits lengths to the whole note, WholeNoteTicks, which need not be
// four of QuarterTicks (the MIDI reader chooses it).
double TicksPerBeat(const MelodySummary& m, bool midi) { return midi ? m.quarterTicks : m.wholeNoteTicks / 4.0; }

// The pitch of the note of `t` that starts at `beat` (within a 32nd).
std::optional<int> PitchAt(const TrackSummary& t, double ticksPerBeat, double beat) {
  if (ticksPerBeat <= 0) return std::nullopt;
  auto at = [&](const NoteAt& n) { return double(n.start) / ticksPerBeat; };
  const auto after = std::lower_bound(t.notes.begin(), t.notes.end(), beat,
                                      [&](const NoteAt& n, double b) { return at(n) < b; });
  std::optional<int> best;
  double distance = 0.125;
  for (auto it = after == t.notes.begin() ? after : after - 1; it != t.notes.end() && it <= after; ++it) {
    const double d = std::abs(at(*it) - beat);
    if (d <= distance) best = it->pitch, distance = d;
  }
  return best;
}

std::string Range(int low, int high) { return PitchName(low) + ".." + PitchName(high); }

// The notes the MIDI writer moves: a rest before a note longer than a
// delta time holds is cut to kMidiMaxDelta, so the track's later notes
// come earlier. Per track: how many notes, and by how long at most.
std::vector<std::string> DeltaCapMoves(const MelodyStream& stream, const MelodySummary& in) {
  std::vector<std::string> moves;
  const auto view = stream.view();
  std::size_t track = 1;
  uint64_t pending = 0, shift = 0;
  std::size_t moved = 0;
  auto endTrack = [&] {
    if (moved > 0)
      moves.push_back("track " + std::to_string(track) + " " + Plural(moved, "note") + " by up to " +
                      Duration(in.Seconds(shift)));
    pending = shift = moved = 0;
    ++track;
  };
  for (StreamItem it = ItemAt(view, 2); it.kind != ItemKind::End; it = NextItem(view, it)) {
    if (it.kind == ItemKind::TrackEnd) {
      endTrack();
      continue;
    }
    if (it.kind == ItemKind::Rest) pending += it.duration;
    if (it.kind != ItemKind::Note) continue;
    if (pending > kMidiMaxDelta) shift += pending - kMidiMaxDelta;
    moved += shift > 0;
    pending = 0;
  }
  endTrack();
  return moves;
}

// The characters of UTF-8 text that have no Shift-JIS form, each once, quoted.
std::vector<std::string> WithoutCp932(const std::string& utf8) {
  std::vector<std::string> found;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = uint8_t(utf8[i]);
    const std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const std::string ch = utf8.substr(i, n);
    i += n;
    if (ch != "?" && Utf8ToCp932(ch) == "?" && seen.insert(ch).second) found.push_back("'" + DisplayFileName(ch) + "'");
  }
  return found;
}

std::size_t Cp932Characters(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += IsCp932LeadByte(uint8_t(text[i])) ? 2 : 1) ++n;
  return n;
}

// What became of a --title: characters without a Shift-JIS form, and the
// title the written file holds when it is not the one given.
std::vector<std::string> TitleChanges(const std::string& given, std::string_view written, bool readBack) {
  std::vector<std::string> lines;
  if (const auto missing = WithoutCp932(given); !missing.empty())
    lines.push_back("--title: " + JoinedWithAnd(missing) + (missing.size() == 1 ? " has" : " have") +
                    " no Shift-JIS form and " + (missing.size() == 1 ? "is" : "are") + " written as '?'");
  const std::string wanted = Utf8ToCp932(given);
  if (!readBack || written == wanted) return lines;
  const std::string shown = "\"" + DisplayFileName(Cp932ToUtf8(written)) + "\"";
  if (wanted.starts_with(written))
    lines.push_back("--title cut to " + std::to_string(Cp932Characters(written)) + " of its " +
                    std::to_string(Cp932Characters(wanted)) + " characters: " + shown);
  else
    lines.push_back("--title written as " + shown);
  return lines;
}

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

// Tracks dropped, notes cut and pitches moved, source track by source track.
void CompareTracks(const MelodySummary& in, const MelodySummary& out, bool midi, int shift, const std::string& name,
                   std::vector<std::string>& lines) {
  const std::vector<TrackPair> pairs = PairTracks(in, out, midi);
  std::size_t firstDropped = 0, lastDropped = 0;
  for (const TrackPair& p : pairs)
    if (!p.to && p.from->noteCount() > 0) {
      if (firstDropped == 0) firstDropped = p.number;
      lastDropped = p.number;
    }
  if (firstDropped != 0)
    lines.push_back((firstDropped == lastDropped
                         ? "track " + std::to_string(firstDropped)
                         : "tracks " + std::to_string(firstDropped) + ".." + std::to_string(lastDropped)) +
                    " of " + std::to_string(in.tracks.size()) + " dropped; the " + name + " written holds " +
                    Plural(out.tracks.size(), "track"));
  const double fromBeat = TicksPerBeat(in, midi), toBeat = TicksPerBeat(out, midi);
  std::vector<std::string> cut, clamped;
  for (const TrackPair& p : pairs) {
    if (!p.to) continue;
    const TrackSummary& a = *p.from;
    const TrackSummary& b = *p.to;
    const std::string track = "track " + std::to_string(p.number) + " ";
    if (b.noteCount() == 0 && a.noteCount() > 0)
      cut.push_back(track + "is written empty, without its " + Plural(std::size_t(a.noteCount()), "note"));
    else if (b.noteCount() < a.noteCount())
      cut.push_back(track + "keeps " + std::to_string(b.noteCount()) + " of " + std::to_string(a.noteCount()) +
                    " notes and " + Duration(out.Seconds(b.ticks)) + " of " + Duration(in.Seconds(a.ticks)));
    // A written note where the note read at the same beat had a (shifted)
    // pitch outside the written track's range was moved into it.
    int moved = 0, low = 0, high = 0;
    for (const NoteAt& n : b.notes) {
      const std::optional<int> read = toBeat > 0 ? PitchAt(a, fromBeat, double(n.start) / toBeat) : std::nullopt;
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
  if (!cut.empty()) lines.push_back("notes cut: " + JoinedWithAnd(cut));
  if (!clamped.empty()) lines.push_back("pitches moved into the range " + name + " holds: " + JoinedWithAnd(clamped));
}

// The tempo a line reading holds is one for the whole melody: the tempo
// changes of a MIDI file's tempo map within its music are dropped, and the
// one kept is a whole number of beats a minute.
void DescribeMidiTempo(const SmfFile& smf, const MelodySummary& read, const ConversionState& state, bool toMidi,
                       std::vector<std::string>& lines) {
  // The map as it plays: at one tick the last change holds; one that keeps
  // the tempo is none.
  std::vector<SmfTempo> map{{0, kDefaultMicrosPerQuarter}};
  for (const SmfTempo& t : smf.tempos) {
    if (t.tick >= smf.endTick && t.tick > 0) break;
    if (t.tick == map.back().tick) {
      map.back().microsPerQuarter = t.microsPerQuarter;
    } else if (t.microsPerQuarter != map.back().microsPerQuarter) {
      map.push_back(t);
    }
  }
  if (map.size() > 1 && map[map.size() - 2].microsPerQuarter == map.back().microsPerQuarter) map.pop_back();
  // The one kept: 60000000 divided by it gives the stream's tempo, and it
  // holds where the first note starts.
  uint64_t firstNote = 0;
  for (const SmfEvent& e : smf.events)
    if (e.IsNoteOn()) {
      firstNote = e.tick;
      break;
    }
  std::optional<uint32_t> kept;
  for (const SmfTempo& t : map)
    if (60000000u / t.microsPerQuarter == unsigned(read.tempo) && (!kept || t.tick <= firstNote))
      kept = t.microsPerQuarter;
  if (map.size() > 1)
    lines.push_back(Plural(map.size() - 1, "tempo change") + " dropped: the MIDI file lasts " +
                    Duration(smf.LengthSeconds()) + " with them, " + Duration(read.LengthSeconds()) +
                    " at the one tempo kept, " + std::to_string(read.tempo) + " quarter notes a minute");
  // The MIDI writer takes the stream's tempo, in quarter notes; every other
  // writer ConversionState.Tempo, in beats of a quarter of WholeNoteTicks.
  if (!kept || smf.ticksPerQuarter <= 0 || state.WholeNoteTicks <= 0) return;
  const double quarters = 60e6 / *kept;
  const double exact = toMidi ? quarters : quarters * 4.0 * smf.ticksPerQuarter / state.WholeNoteTicks;
  const int held = toMidi ? read.tempo : state.Tempo;
  if (std::abs(exact - held) < 0.05) return;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", exact);
  lines.push_back("tempo " + std::string(text) + " read as " + std::to_string(held) + " (the MIDI file's " +
                  std::to_string(*kept) + " microseconds a quarter note)");
}

}  // namespace

std::vector<std::string> DescribeReading(const Converter& c, const FormatInfo& source, const FormatInfo& target) {
  std::vector<std::string> lines;
  const MelodySummary read = Summarise(c.stream(), c.state);
  SmfFile smf;
  const bool midi = source.targetKind == kTargetMidi && ReadSmf(c.input(), smf).empty();
  if (c.stream().length() > kFullStream)
    lines.push_back("the melody stream is full after " + Plural(std::size_t(read.NoteCount()), "note") +
                    (midi ? " of the file's " + std::to_string(smf.notes) : std::string()) +
                    ": the rest of the file is not read");
  if (midi) DescribeMidiTempo(smf, read, c.state, target.targetKind == kTargetMidi, lines);
  return lines;
}

std::vector<std::string> DescribeChanges(const Converter& c, const FormatInfo& target, std::span<const uint8_t> written,
                                         const ReportFlags& flags, Converter& back) {
  std::vector<std::string> lines;
  const ExportSettings& e = c.settings;
  const std::string name(PlainName(target));
  const bool midi = target.targetKind == kTargetMidi;
  const std::optional<MelodySummary> out = ReadBack(target, written, back);
  if (out) {
    const MelodySummary in = Summarise(c.stream(), c.state);
    // The pitches as the writer shifts them.
    int shift = 0;
    if (target.uses & kUsesKeyShift) shift += e.KeyShift;
    if (target.uses & kUsesTranspose) shift += c.state.Transpose;
    CompareTracks(in, *out, midi, shift, name, lines);
    if (midi)
      if (const auto moves = DeltaCapMoves(c.stream(), in); !moves.empty())
        lines.push_back("notes moved earlier, a rest before them being longer than a MIDI file's longest wait (" +
                        std::to_string(kMidiMaxDelta) + " ticks): " + JoinedWithAnd(moves));
    // The dialogs take the melody's tempo times the speed factor.
    const long long melodyTempo = (long long)c.state.Tempo * c.state.Speed / 16;
    if (target.uses & kUsesTempo) {
      if (e.Tempo > 0 && !flags.exp.tempo && e.Tempo != melodyTempo)
        lines.push_back("tempo " + std::to_string(melodyTempo) + " set to " + std::to_string(e.Tempo) + " by the " +
                        name + " settings (--tempo sets it)");
      if (e.Tempo > 0 && out->bpm != e.Tempo)
        lines.push_back("tempo " + std::to_string(e.Tempo) + " written as " + std::to_string(out->bpm) + ", a tempo " +
                        name + " files hold");
      if (e.Tempo <= 0 && out->bpm != melodyTempo)
        lines.push_back("tempo " + std::to_string(melodyTempo) + " written as " + std::to_string(out->bpm) +
                        " (--tempo sets it)");
    }
  }
  if (flags.exp.title && (target.uses & (kUsesTitle | kUsesMelodyTitle))) {
    const auto title = TitleChanges(*flags.exp.title, back.state.Title.view(), bool(out));
    lines.insert(lines.end(), title.begin(), title.end());
  }
  if ((target.uses & kUsesKeyShift) && !flags.exp.key && e.KeyShift != 0)
    lines.push_back("the key is shifted " + std::string(e.KeyShift > 0 ? "up " : "down ") +
                    Plural(std::size_t(std::abs(e.KeyShift)), "semitone") + " by the " + name +
                    " settings' octave fit (--key 0 keeps it)");
  if (const auto names = FlagsNotApplying(target, flags); !names.empty())
    lines.push_back(JoinedWithAnd(names) + (names.size() == 1 ? " does" : " do") + " not apply to " + name);
  return lines;
}

}  // namespace tonbo::cli
