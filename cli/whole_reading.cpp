/*
 * Settles which of two readings MIDI output is made from, the whole melody or one line a track,
 * and puts the choice into words. Before a file is opened, the flags and the input's name decide
 * whether the whole reading applies and which flag conflicts with it. After reading, the tallies
 * in WholeMidi become warning lines, and MeasureWhole gives the note count and length for either
 * reading.
 */
#include "cli/whole_reading.h"

#include "cli/melody_summary.h"
#include "core/smf_reader.h"

namespace tonbo::cli {

void AddLineOption(Command& cmd, ReadOptions& o) {
  cmd.AddFlag("--line", o.line,
              "MIDI from the one-line reading, as the editor and the handset formats read a melody: one line a "
              "track, a chord's first note, the first tempo (MIDI files reduced alike). Default: the whole melody");
}

std::string LineNote() {
  return "MIDI output (convert to .mid, play, render) holds the whole melody: a MIDI file is taken as it is, an "
         "i-melody file with every track, channel, chord and tempo change. --line takes the one-line reading "
         "instead, as the editor and the handset formats read it (one line a track: a track's channels merged, "
         "a chord's first note, the first tempo); --short-cut, --low-cut, --high-note-priority, --pseudo-chord, "
         "--join-short-rests, --no-sub-sixteenth, --program, --silent-track and --title shape only that reading "
         "and need --line there. --transpose, --speed and --velocity act on the whole melody as the player's key, "
         "speed and volume do (--velocity as a percentage of each note's own).";
}

// Names just the first flag found in this order: with --low-cut and --title both set, the answer
// is --low-cut.
std::string LineOnlyFlag(const ReadOptions& o, const ExportOptions& e) {
  if (o.shortCut) return "--short-cut";
  if (o.lowCut) return "--low-cut";
  if (o.highNotePriority) return "--high-note-priority";
  if (o.pseudoChord) return "--pseudo-chord";
  if (o.joinShortRests) return "--join-short-rests";
  if (o.noSubSixteenth) return "--no-sub-sixteenth";
  if (o.program) return "--program";
  if (o.silentTrack) return "--silent-track";
  if (e.title) return "--title";
  return {};
}

bool NamedInputTakesWholeReading(const ReadOptions& o, const std::string& path, const FormatInfo& target) {
  if (o.line || target.targetKind != kTargetMidi) return false;
  const FormatInfo* f = nullptr;
  if (!o.from.empty()) {
    // An explicit --from outranks the extension.
    f = FormatForInputName(o.from);
  } else if (ExtensionOf(path) == ".txt") {
    // The extension .txt does not settle the format: it counts as mld unless txtAs names something
    // else, and then the answer is false.
    f = o.txtAs.empty() || o.txtAs == "mld" ? FormatForInputName("mld") : nullptr;
  } else {
    f = FormatByExtension(ExtensionOf(path));
  }
  // An unknown name leaves `f` null, which also means no whole reading.
  return f && (f->editorSourceType == kSourceMidi || f->whole);
}

std::string LineOnlyRefusal(const std::string& flag) {
  return flag + " shapes the one-line reading, and MIDI is written from the whole melody: add --line";
}

std::vector<std::string> DescribeWholeReading(const WholeMidi& w) {
  std::vector<std::string> lines;
  if (w.cut) {
    // The shift turns bytes into MiB: a limit of 2097152 would print as 2.
    lines.push_back("the melody is cut to fit " + std::to_string(kWholeMidiLimit >> 20) + " MiB of MIDI: kept " +
                    std::to_string(w.notes) + " of " + std::to_string(w.notesInMelody) + " notes, " +
                    Duration(w.seconds) + " of " + Duration(w.secondsInMelody));
  }
  if (!w.dropped.empty()) {
    // The sum leads and the kinds follow: counts of 2 and 3 give "5 events", then each kind with
    // its own count.
    int total = 0;
    std::string kinds;
    for (const auto& [what, count] : w.dropped) {
      total += count;
      kinds += (kinds.empty() ? "" : ", ") + what + " (" + std::to_string(count) + ")";
    }
    lines.push_back(Plural(std::size_t(total), "event") + " dropped that MIDI has no place for: " + kinds);
  }
  if (w.voiceData) lines.push_back("the voice data in the melody is not played");
  return lines;
}

HeardFigures MeasureWhole(Converter& c, int sourceType) {
  std::vector<uint8_t> midi;
  if (c.TakesWholeReading(sourceType, kTargetMidi)) {
    // Has to run before c.whole() is read, since it fills in those figures.
    c.WriteWholeMidi(std::nullopt, sourceType);
    return {c.whole().notes, c.whole().seconds};
  }
  // A copy, so that silencing a track for the measurement leaves the converter's state alone.
  // RunPlay and RunRender set the same value, which keeps the figures in step with what is heard.
  ConversionState state = c.state;
  state.SilentTrack = 1;
  WriteStream(kTargetMidi, state, c.settings, c.stream(), midi);
  SmfFile smf;
  // ReadSmf returns a text when it fails; the figures are then zero.
  if (!ReadSmf(midi, smf).empty()) return {};
  return {smf.notes, smf.LengthSeconds()};
}

}  // namespace tonbo::cli
