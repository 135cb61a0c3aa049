#include "cli/options.h"

#include <cstdio>

#include "core/export_dialog.h"
#include "core/file_io.h"
#include "core/text_encoding.h"

namespace tonbo::cli {

void Complain(const std::string& what) { std::fprintf(stderr, "tonbo: %s\n", what.c_str()); }

void AddReadOptions(CLI::App& app, ReadOptions& o) {
  app.add_option("--velocity", o.velocity, "note-on velocity of every MIDI track (0..127)");
  app.add_option("--transpose", o.transpose, "semitones added by the MIDI and MML writers");
  app.add_option("--speed", o.speed, "tempo factor in sixteenths (16 = as written)");
  app.add_option("--program", o.program, "General MIDI program at the start of every MIDI track");
  app.add_option("--silent-track", o.silentTrack, "1 appends the player's silent timing track to MIDI output");
  app.add_option("--short-cut", o.shortCut, "short-note cut level: notes not longer are read as rests");
  app.add_option("--low-cut", o.lowCut, "low-note cut level: notes not above this pitch are read as rests");
  app.add_flag("--join-short-rests", o.joinShortRests, "join short rests to the preceding note");
  app.add_flag("--no-sub-sixteenth", o.noSubSixteenth, "use no length shorter than a sixteenth");
  app.add_flag("--high-note-priority", o.highNotePriority, "prefer the higher note where notes overlap");
  app.add_flag("--pseudo-chord", o.pseudoChord, "merge all tracks into one line (pseudo-chords)");
  app.add_option("--txt-as", o.txtAs, "read .txt files as cmd, mml, mld (mail text) or none")
      ->check(CLI::IsMember({"cmd", "mml", "mld", "none"}));
  app.add_flag("--player", o.player, "read as the player does (its type table, MIDI passed through)");
}

void AddExportOptions(CLI::App& app, ExportOptions& o) {
  app.add_option("--title", o.title, "title to write");
  app.add_option("--tempo", o.tempo, "export tempo (0: the melody's own)");
  app.add_option("--key", o.key, "key shift in semitones");
  app.add_option("--note-limit", o.noteLimit, "largest number of length tokens per part (0: none)");
  app.add_option("--instrument", o.instrument, "instrument number (i-melody, Pana-melody)");
  app.add_flag("--copy-prohibit", o.copyProhibit, "mark the file as not transferable from the handset");
  app.add_flag("--triplet16", o.triplet16, "allow sixteenth-note triplets (MOZIO)");
  app.add_flag("--mail", o.mail, "write i-melody as base64 mail text");
  app.add_flag("--als-tie-to-rest", o.alsTieToRest, "ALS: replace ties with rests");
  app.add_flag("--als-rest-between-repeats", o.alsRestBetweenRepeats, "ALS: insert a rest between repeated pitches");
  app.add_flag("--als-approx-triplets", o.alsApproxTriplets, "ALS: replace triplets with approximations");
  app.add_option("--header", o.header, "chara-melody header text (]] or *6*6)");
  app.add_flag("--raw", o.raw, "start from program-start export settings, not the dialog's opening values");
}

std::unique_ptr<Converter> MakeConverter(const ReadOptions& o) {
  auto c = std::make_unique<Converter>(o.player ? Program::Player : Program::Editor);
  ConversionState& s = c->state;
  if (o.velocity) s.Velocity = *o.velocity;
  if (o.transpose) s.Transpose = *o.transpose;
  if (o.speed) s.Speed = *o.speed;
  if (o.program) s.Program = *o.program;
  if (o.silentTrack) s.SilentTrack = *o.silentTrack;
  if (o.shortCut) s.ShortNoteCut = *o.shortCut;
  if (o.lowCut) s.LowNoteCut = *o.lowCut;
  s.JoinShortRests = o.joinShortRests;
  s.NoSubSixteenth = o.noSubSixteenth;
  s.HighNotePriority = o.highNotePriority;
  s.PseudoChord = o.pseudoChord ? 2 : 0;
  if (o.txtAs == "cmd") c->TxtFileAs = 1;
  if (o.txtAs == "mml") c->TxtFileAs = 2;
  if (o.txtAs == "mld") c->TxtFileAs = 3;
  if (o.txtAs == "none") c->TxtFileAs = 0;
  return c;
}

bool ReadMelody(Converter& c, const std::string& path, int* sourceTypeOut) {
  const int sourceType = c.SourceTypeFromPath(path);
  if (sourceTypeOut) *sourceTypeOut = sourceType;
  if (sourceType == kSourceFolder) {
    std::string why;
    ReadWholeFile(path, &why);
    Complain("cannot read " + path + ": " + (why.empty() ? "not a melody file" : why));
    return false;
  }
  if (sourceType == kSourcePlayList) {
    Complain(path + ": a play list, not a melody");
    return false;
  }
  if (sourceType == kSourceUnknown) {
    Complain(path + ": no known melody format");
    return false;
  }
  ConvertResult r = c.program() == Program::Player ? c.ConvertForPlayer(path, std::nullopt, sourceType, kTargetMidi)
                                                   : c.ReadInput(path, sourceType);
  if (!r) {
    Complain(r.error);
    return false;
  }
  return true;
}

void PrepareExport(Converter& c, const FormatInfo& format, const ExportOptions& o) {
  ExportSettings& e = c.settings;
  if (!o.raw && format.dialog) {
    unsigned remembered = 0;  // every run of tonbo starts as a fresh program
    format.dialog(c.state, e, remembered)->Ok(e);
  }
  if (o.title) e.Title.Assign(Utf8ToCp932(*o.title));
  if (o.header) e.Title.Assign(Utf8ToCp932(*o.header));
  if (o.tempo) e.Tempo = *o.tempo;
  if (o.key) e.KeyShift = *o.key;
  if (o.noteLimit) e.NoteLimit = *o.noteLimit;
  if (o.instrument) e.Instrument = *o.instrument;
  if (o.copyProhibit) e.CopyProhibit = 1;
  if (o.triplet16) e.AllowTripletSixteenths = 1;
  if (o.mail || format.mailText) e.MailBase64 = 1;
  if (o.alsTieToRest) e.AlsTieToRest = 1;
  if (o.alsRestBetweenRepeats) e.AlsRestBetweenRepeats = 1;
  if (o.alsApproxTriplets) e.AlsApproxTriplets = 1;
}

}  // namespace tonbo::cli
