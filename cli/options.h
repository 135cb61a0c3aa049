#pragma once
// The flags shared by tonbo's subcommands, how an input is read, and how
// the flags reach the converter.

#include <memory>
#include <optional>
#include <string>

#include "cli/messages.h"
#include "cli/parser.h"
#include "core/converter.h"
#include "core/format_table.h"

namespace tonbo::cli {

// How an input is read: its format, ".txt", the conversion parameters and
// the detail settings.
struct ReadOptions {
  std::optional<int> velocity, transpose, speed, program, silentTrack;
  std::optional<int> shortCut, lowCut;
  bool joinShortRests = false, noSubSixteenth = false, highNotePriority = false, pseudoChord = false;
  std::string from;   // the input's format, whatever its name says; needed for standard input
  std::string txtAs;  // cmd | mml | mld | none; unset: mld, as the player reads them
  bool player = false;
  bool line = false;  // --line: MIDI from the one-line reading (cli/whole_reading.h)
};

// Single export-settings fields, set after the dialog's opening values.
struct ExportOptions {
  std::optional<std::string> title, header;
  std::optional<int> tempo, key, noteLimit, instrument;
  bool copyProhibit = false, triplet16 = false, mail = false;
  bool alsTieToRest = false, alsRestBetweenRepeats = false, alsApproxTriplets = false;
  bool raw = false;
};

// Checks of a flag's value against its range, with a message naming both.
Validator WholeNumberIn(int lo, int hi);
Validator NumberIn(double lo, double hi);
// A check that the value is one of `names`.
Validator OneOf(std::vector<std::string> names);
// A whole-number flag checked against its range.
Option& AddNumber(Command& cmd, const std::string& name, std::optional<int>& value, int lo, int hi,
                  const std::string& help);
// --from and --txt-as.
void AddInputFormatOptions(Command& cmd, ReadOptions& o);
// The conversion parameters a player uses too: velocity, transpose, speed, program.
void AddPlayerParameters(Command& cmd, ReadOptions& o);
// Everything of ReadOptions (convert, dump, info).
void AddReadOptions(Command& cmd, ReadOptions& o);
void AddExportOptions(Command& cmd, ExportOptions& o);
// What the help says after the flags of a command that converts: the two
// kinds of key change side by side.
std::string PitchFlagsNote();

// The CPUs this process may run on (taskset, a cpuset).
unsigned UsableCpus();

// A converter of the right program with the read options applied.
std::unique_ptr<Converter> MakeConverter(const ReadOptions& o);

// Usage errors in the names of the inputs ("-" without --from, twice):
// kExitOk, or kExitUsage with the message given.
int CheckInputNames(const std::string& command, const ReadOptions& o, const std::vector<std::string>& paths);

// What a read found.
struct MelodyRead {
  const FormatInfo* format = nullptr;
  int sourceType = kSourceUnknown;
};

// Reads `path` ("-": standard input) into the converter: its format by
// --from, else its extension (".txt" by --txt-as); the player's conversion
// to MIDI too for a player converter. Bytes that are plainly not the format
// (none of its marks in them) are refused. False with one line on stderr
// naming the file and the reason.
bool ReadMelody(Converter& c, const ReadOptions& o, const std::string& path, MelodyRead* read = nullptr);

// Export settings for writing `format`: the dialog's opening values for the
// melody just read, confirmed with OK (unless --raw), then the flags.
void PrepareExport(Converter& c, const FormatInfo& format, const ExportOptions& o);

// The name of a format's plain files: "J-SKY" for its transfer-prohibited
// ones too, "i-melody" for its mail text.
std::string_view PlainName(const FormatInfo& f);

// The names of the formats whose writer uses `bit` (WriterUses), for the help.
std::string FormatsUsing(unsigned bit);

}  // namespace tonbo::cli
