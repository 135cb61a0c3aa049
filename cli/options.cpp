/*
 * Connects command-line options to the converter. The Add functions register options that store
 * into ReadOptions and ExportOptions, with validators that refuse bad values. MakeConverter then
 * carries the read options into a converter's state, ReadMelody loads one input into it, and
 * PrepareExport lays the export options over the settings. That order matters, since PrepareExport
 * hands the converter's state to the format's dialog. Much of the help and the choice of names
 * come from the Formats() table and follow its changes.
 */
#include "cli/options.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/export_dialog.h"
#include "core/file_io.h"
#include "core/text_encoding.h"

namespace tonbo::cli {
namespace {

// The readable formats' names --from takes, for its help and its check.
std::vector<std::string> InputNames() {
  std::vector<std::string> names;
  for (const auto& f : Formats()) {
    if (!f.Reads()) continue;
    names.emplace_back(f.key);
    // Extensions are offered without their dot, and one equal to the key is left out: with the key
    // "mld", ".mld" adds nothing.
    for (auto e : f.extensions)
      if (!e.empty() && e.substr(1) != f.key) names.emplace_back(e.substr(1));
  }
  return names;
}

// What a file that is not there, or not a file, is.
std::string WhyNotAFile(const std::string& path) {
  struct stat st {};
  // stat follows links, so a broken link is reported as a missing file.
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  return S_ISDIR(st.st_mode) ? "is a folder" : "not a file";
}

// Reads until the end of input. It returns nullopt with why set on a read error or when no byte
// came; why is left untouched on success.
std::optional<std::vector<uint8_t>> ReadStandardInput(std::string& why) {
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    // A signal can interrupt read before any data arrives; that is no failure, so the read is
    // tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = std::strerror(errno);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  if (bytes.empty()) {
    why = "it is empty";
    return std::nullopt;
  }
  return bytes;
}

// "\"MThd\"", a mark as the messages quote it (control bytes escaped).
std::string Quoted(std::string_view mark) {
  std::string q = "\"";
  for (char c : mark) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
    // escaped as control bytes.
    if (uint8_t(c) < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(uint8_t(c)));
      q += hex;
    } else {
      q += c;
    }
  }
  return q + "\"";
}

// Reads as: not NAME: "A" is nowhere in it, or with a second mark: neither "A" nor "B" is in it.
// Formats with a mail decoder also get "nor its mail text".
std::string MissingMark(const FormatInfo& f) {
  const std::string name = std::string(PlainName(f)) + (f.mailDecode ? " nor its mail text" : "");
  const std::string what = f.marks[1].empty() ? Quoted(f.marks[0]) + " is nowhere"
                                              : "neither " + Quoted(f.marks[0]) + " nor " + Quoted(f.marks[1]) + " is";
  return "not " + name + ": " + what + " in it";
}

// The SourceType of an input by the options; kSourceUnknown with `why` when it has none.
int SourceTypeOf(const Converter& c, const ReadOptions& o, const std::string& path, std::string& why) {
  // --from decides alone, whatever the file's name says. The player and the editor number their
  // source types separately, so the program picks the column.
  if (!o.from.empty()) {
    const FormatInfo* f = FormatForInputName(o.from);
    const int type = !f ? kSourceUnknown : c.program() == Program::Player ? f->playerSourceType : f->editorSourceType;
    if (type == kSourceUnknown) why = "--from " + Shown(o.from) + " is no format this command reads";
    return type;
  }
  const int type = c.SourceTypeFromPath(path);
  const std::string ext = ExtensionOf(path);
  const std::string shown = Shown(path);
  // From here on each case without a readable format sets its own reason. The two tests for an
  // unknown type differ in the extension, so they do not overwrite each other.
  if (type == kSourceFolder) why = "cannot read " + shown + ": " + WhyNotAFile(path);
  if (type == kSourcePlayList) why = shown + ": a play list, not a melody";
  if (type == kSourceUnknown && ext == ".txt") why = shown + ": .txt files are read as nothing (--txt-as none)";
  if (type == kSourceUnknown && ext != ".txt")
    why = shown +
          (ext.empty() ? ": no extension to tell its format by"
                       : ": no melody format has the extension " + DisplayFileName(ext)) +
          " (--from names one)";
  // Folders and play lists are turned into kSourceUnknown too, so the caller has one value to
  // test, with why already filled.
  return IsFormatSource(type) ? type : kSourceUnknown;
}

}  // namespace

// A Validator pairs a description of the allowed values with a check that returns an empty string
// to accept, or else the complaint. For 1 and 127 the description is "1..127", and "128" gives
// "128 is out of range 1..127". The bounds are captured by value, because the check outlives this
// call.
Validator WholeNumberIn(int lo, int hi) {
  const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
  return {range, [lo, hi, range](const std::string& text) -> std::string {
            int v = 0;
            if (!WholeNumber(text, v)) return "'" + text + "' is not a whole number";
            if (v < lo || v > hi) return text + " is out of range " + range;
            return {};
          }};
}

Validator NumberIn(double lo, double hi) {
  char range[64];
  std::snprintf(range, sizeof range, "%g..%g", lo, hi);
  return {range, [lo, hi, range = std::string(range)](const std::string& text) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            // strtod stops at the first character it cannot use, so "1.5x" leaves end at the x and
            // is refused. Empty text needs its own test, since end then points at the terminator.
            if (text.empty() || *end != '\0') return "'" + text + "' is not a number";
            // Written as a negation so that "nan", which strtod accepts, is refused: comparisons
            // with a NaN are false.
            if (!(v >= lo && v <= hi)) return text + " is out of range " + range;
            return {};
          }};
}

Validator OneOf(std::vector<std::string> names) {
  // Built before names is moved into the check below. The comparison there is exact, so upper and
  // lower case differ.
  const std::string set = "{" + Joined(names, ",") + "}";
  return {set, [names = std::move(names), set](const std::string& text) -> std::string {
            if (std::find(names.begin(), names.end(), text) != names.end()) return {};
            return text + " not in " + set;
          }};
}

// The value is optional so that an option not given stays distinct from one given as 0.
// MakeConverter and PrepareExport rely on this to leave defaults alone.
Option& AddNumber(Command& cmd, const std::string& name, std::optional<int>& value, int lo, int hi,
                  const std::string& help) {
  return cmd.AddOption(name, value, help).Check(WholeNumberIn(lo, hi)).TypeName("N");
}

void AddInputFormatOptions(Command& cmd, ReadOptions& o) {
  cmd.AddOption("--from", o.from, "the input's format, whatever its name; needed to read standard input (-)")
      .Check(OneOf(InputNames()))
      .TypeName("FMT");
  cmd.AddOption("--txt-as", o.txtAs,
                ".txt files read as cmd (chara-melody), mml, mld (i-melody mail text) or none; default: mld, as "
                "the player reads them")
      .Check(OneOf({"cmd", "mml", "mld", "none"}))
      .TypeName("FMT");
}

void AddPlayerParameters(Command& cmd, ReadOptions& o) {
  AddNumber(cmd, "--velocity", o.velocity, 1, 127, "note-on velocity of every note; default 100. For MIDI");
  AddNumber(cmd, "--transpose", o.transpose, -127, 127,
            "semitones added to every note as MIDI or MML is written; default 0 (see --key)");
  AddNumber(cmd, "--speed", o.speed, 1, 255,
            "tempo factor in sixteenths: 16 as written (default), 32 twice as fast. For MIDI and MML, and the "
            "settings dialogs' opening tempo");
  AddNumber(cmd, "--program", o.program, 0, 127, "General MIDI program of every track; default 0 (piano). For MIDI");
}

// The full set for commands that read melodies. Nothing takes effect here: the values rest in o
// until MakeConverter and ReadMelody use them.
void AddReadOptions(Command& cmd, ReadOptions& o) {
  AddInputFormatOptions(cmd, o);
  AddPlayerParameters(cmd, o);
  AddNumber(cmd, "--silent-track", o.silentTrack, 0, 1,
            "1 appends the player's silent timing track; default 0. For MIDI");
  AddNumber(cmd, "--short-cut", o.shortCut, 0, 100,
            "short-note cut: notes this many ticks long or shorter are read as rests; default 0 (none)");
  AddNumber(cmd, "--low-cut", o.lowCut, 0, 127,
            "low-note cut: notes at or below this MIDI note number are read as rests; default 0 (none)");
  cmd.AddFlag("--join-short-rests", o.joinShortRests, "join short rests to the preceding note");
  cmd.AddFlag("--no-sub-sixteenth", o.noSubSixteenth, "use no length shorter than a sixteenth");
  cmd.AddFlag("--high-note-priority", o.highNotePriority, "prefer the higher note where notes overlap");
  cmd.AddFlag("--pseudo-chord", o.pseudoChord, "merge all tracks into one line (pseudo-chords)");
  cmd.AddFlag("--player", o.player, "read as the player does (its type table, MIDI passed through)");
}

// The name of the format that FormatByTarget gives for f's target kind, so that a variant can be
// called by its plain format. A format without a target, or without a match, keeps its own name.
std::string_view PlainName(const FormatInfo& f) {
  const FormatInfo* plain = f.targetKind != kTargetNone ? FormatByTarget(f.targetKind) : nullptr;
  return plain ? plain->name : f.name;
}

std::string FormatsUsing(unsigned bit) {
  std::vector<std::string> names;
  for (const auto& f : Formats()) {
    // bit may combine several flags, as --title does; a format that uses at least one of them is
    // listed.
    if (!f.Writes() || !(f.uses & bit)) continue;
    // "J-SKY, transfer prohibited" and "i-melody mail text" are said by "J-SKY" and "i-melody".
    bool said = false;
    // A name is dropped if one already listed is its beginning. This depends on the table's order:
    // the short name has to come before its longer variants, or both are listed.
    for (const auto& n : names) said = said || std::string_view(f.name).starts_with(n);
    if (!said) names.emplace_back(f.name);
  }
  return Joined(names, ", ");
}

void AddExportOptions(Command& cmd, ExportOptions& o) {
  // The check has an empty description, as there is no range to show. Bad UTF-8 is refused here,
  // before PrepareExport converts the title to CP932.
  cmd.AddOption("--title", o.title, "title to write (UTF-8). For " + FormatsUsing(kUsesTitle | kUsesMelodyTitle))
      .Check({"",
              [](const std::string& text) -> std::string {
                return IsValidUtf8(text) ? std::string() : "'" + DisplayFileName(text) + "' is not UTF-8 text";
              }})
      .TypeName("TEXT");
  AddNumber(
      cmd, "--tempo", o.tempo, 0, 300,
      "tempo to write, in quarter notes a minute (0: the writer's default); default: the settings dialog's. For " +
          FormatsUsing(kUsesTempo));
  AddNumber(cmd, "--key", o.key, -36, 36,
            "key shift of the export settings, in semitones; default: the settings dialog's octave fit. For " +
                FormatsUsing(kUsesKeyShift));
  AddNumber(
      cmd, "--note-limit", o.noteLimit, 0, 65535,
      "most length tokens per part (0: no limit); default: the settings dialog's. For " + FormatsUsing(kUsesNoteLimit));
  AddNumber(cmd, "--instrument", o.instrument, 0, 256,
            "instrument number: i-melody 1..256, Pana-melody 1..10; default: the settings dialog's. For " +
                FormatsUsing(kUsesInstrument));
  cmd.AddFlag("--copy-prohibit", o.copyProhibit,
              "mark the file as not transferable from the handset. For " + FormatsUsing(kUsesCopyProhibit));
  cmd.AddFlag("--triplet16", o.triplet16, "allow sixteenth-note triplets. For " + FormatsUsing(kUsesTriplet16));
  cmd.AddFlag("--mail", o.mail, "write i-melody as base64 mail text (as --to mld-mail does)");
  cmd.AddFlag("--als-tie-to-rest", o.alsTieToRest, "ALS: replace ties with rests");
  cmd.AddFlag("--als-rest-between-repeats", o.alsRestBetweenRepeats, "ALS: insert a rest between repeated pitches");
  cmd.AddFlag("--als-approx-triplets", o.alsApproxTriplets, "ALS: replace triplets with approximations");
  cmd.AddOption("--header", o.header, "chara-melody header text: ]] (default) or *6*6")
      .Check(OneOf({"]]", "*6*6"}))
      .TypeName("TEXT");
  cmd.AddFlag("--raw", o.raw, "start from program-start export settings, not the dialog's opening values");
}

std::string PitchFlagsNote() {
  return "Two flags move pitches. --key is the export settings' key shift, which the handset formats' writers "
         "apply (" +
         FormatsUsing(kUsesKeyShift) +
         "); by default the settings dialog picks it to fit the melody into the format's octaves. --transpose is "
         "the conversion's own shift, applied when MIDI or MML is written; it leaves the key shift alone.";
}

unsigned UsableCpus() {
  cpu_set_t set;
  // The affinity mask counts the processors this process may run on, which can be fewer than the
  // machine has. If the call fails, the hardware count is used; that may be 0 when unknown, hence
  // the lower bound of 1.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

std::unique_ptr<Converter> MakeConverter(const ReadOptions& o) {
  auto c = std::make_unique<Converter>(o.player ? Program::Player : Program::Editor);
  ConversionState& s = c->state;
  // The optional values replace the converter's own defaults only when given; the plain flags
  // further down are assigned in either case.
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
  c->WholeReading = !o.line;
  // Every command reads .txt as the player does by default: i-melody mail text.
  c->TxtFileAs = 3;
  if (o.txtAs == "cmd") c->TxtFileAs = 1;
  if (o.txtAs == "mml") c->TxtFileAs = 2;
  if (o.txtAs == "none") c->TxtFileAs = 0;
  return c;
}

// Meant to run before any input is opened. Standard input has no name to tell a format by, and
// once read to its end it has nothing left for a second "-".
int CheckInputNames(const std::string& command, const ReadOptions& o, const std::vector<std::string>& paths) {
  const auto stdinUses = std::count(paths.begin(), paths.end(), "-");
  if (stdinUses > 0 && o.from.empty()) return UsageError(command, "reading standard input (-) needs --from FORMAT");
  if (stdinUses > 1) return UsageError(command, "standard input (-) can be read only once");
  return kExitOk;
}

// Finds the source type, loads the input and then checks that the bytes look like that format.
// Each failure is reported here, so callers only count it. On success the converter holds the
// melody until the next read.
bool ReadMelody(Converter& c, const ReadOptions& o, const std::string& path, MelodyRead* read) {
  std::string why;
  const int sourceType = SourceTypeOf(c, o, path, why);
  if (sourceType == kSourceUnknown) {
    Complain(why);
    return false;
  }
  if (path == "-") {
    auto bytes = ReadStandardInput(why);
    if (!bytes) {
      Complain("cannot read standard input: " + why);
      return false;
    }
    // Standard input is handed over as bytes before the read below, which gets "-" as its path.
    c.SetInputBytes(std::move(*bytes));
  }
  // Set on each call, because one converter may be taken through a whole list of inputs.
  c.ReloadInput = true;
  const bool player = c.program() == Program::Player;
  ConvertResult r = player ? c.ConvertForPlayer(path, std::nullopt, sourceType, kTargetMidi)
                           : c.ReadInput(path, sourceType);
  if (!r) {
    Complain(ConversionFailure(r));
    return false;
  }
  // The lookup has to use the same program's numbering that SourceTypeOf used.
  const FormatInfo* f = player ? FormatByPlayerSource(sourceType) : FormatByEditorSource(sourceType);
  // A read without errors is not enough: a file with a misleading extension is refused if it lacks
  // the format's mark. Without a table entry there is no mark to look for and the check is
  // skipped.
  if (f && !HoldsFormatMark(*f, c.input())) {
    Complain(Shown(path) + ": " + MissingMark(*f));
    return false;
  }
  // Filled only on success, and the format in it may still be null. Callers that need no details
  // may pass a null read.
  if (read) *read = {f, sourceType};
  return true;
}

// Works in layers: the dialog's opening values first, then the options given on the command line.
// The other way round, the dialog's Ok could overwrite what the user asked for. The melody should
// be read beforehand, since the dialog is given c.state.
void PrepareExport(Converter& c, const FormatInfo& format, const ExportOptions& o) {
  ExportSettings& e = c.settings;
  if (!o.raw && format.dialog) {
    unsigned remembered = 0;  // every run of tonbo starts as a fresh program
    format.dialog(c.state, e, remembered)->Ok(e);
  }
  // The title goes where the target's writer takes it from.
  if (o.title && (format.uses & kUsesTitle)) e.Title.Assign(Utf8ToCp932(*o.title));
  if (o.title && (format.uses & kUsesMelodyTitle)) c.state.Title.Assign(Utf8ToCp932(*o.title));
  // The header shares e.Title with the title, so for a format that takes both, the header is the
  // one that stays.
  if (o.header && (format.uses & kUsesHeader)) e.Title.Assign(Utf8ToCp932(*o.header));
  // Tests whether a value was given, not what it is, so --tempo 0 does replace the dialog's tempo.
  if (o.tempo) e.Tempo = *o.tempo;
  if (o.key) e.KeyShift = *o.key;
  if (o.noteLimit) e.NoteLimit = *o.noteLimit;
  if (o.instrument) e.Instrument = *o.instrument;
  // The flags from here on only switch a setting on; without them, what the dialog or the program
  // start set is kept.
  if (o.copyProhibit) e.CopyProhibit = 1;
  if (o.triplet16) e.AllowTripletSixteenths = 1;
  // Mail text comes from --mail or from choosing a format that is itself mail text.
  if (o.mail || format.mailText) e.MailBase64 = 1;
  if (o.alsTieToRest) e.AlsTieToRest = 1;
  if (o.alsRestBetweenRepeats) e.AlsRestBetweenRepeats = 1;
  if (o.alsApproxTriplets) e.AlsApproxTriplets = 1;
}

}  // namespace tonbo::cli
