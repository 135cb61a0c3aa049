#pragma once
// tonbo and the two readings of a melody. MIDI output (convert to .mid,
// play, render) takes the whole reading: a MIDI file as it is, an i-melody
// file with every channel, chord and tempo change; --line takes the
// converter's one-line-a-track reading instead, as the editor and the
// handset writers read every melody. Flags that shape only the line
// reading need --line there.

#include <string>
#include <vector>

#include "cli/options.h"
#include "core/whole_midi.h"

namespace tonbo::cli {

// --line, for convert, play and render.
void AddLineOption(Command& cmd, ReadOptions& o);
// What --line is, for the commands' help.
std::string LineNote();

// The flags set that shape only the line reading ("--pseudo-chord"), or "".
std::string LineOnlyFlag(const ReadOptions& o, const ExportOptions& e);
// Whether converting this input to `target` takes the whole reading, as far
// as its name or --from tells before it is read.
bool NamedInputTakesWholeReading(const ReadOptions& o, const std::string& path, const FormatInfo& target);
// The refusal of a line-only flag where the whole reading is written.
std::string LineOnlyRefusal(const std::string& flag);

// What a whole reading left out, one line per kind, for the warnings.
std::vector<std::string> DescribeWholeReading(const WholeMidi& w);

// The notes and length of what play and render hear of the melody just
// read into `c`: the whole reading, or for a format of one line a part the
// MIDI file the player writes from the stream.
struct HeardFigures {
  int64_t notes = 0;
  double seconds = 0;
};
HeardFigures MeasureWhole(Converter& c, int sourceType);

}  // namespace tonbo::cli
