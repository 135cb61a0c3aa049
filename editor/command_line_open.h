#pragma once
// The file the editor opens from its command line: the first path the
// arguments name (core/command_line.h says how they are read). The editor
// takes a regular file of a type it knows, a play list included, which
// opens as an empty part; a lone argument naming a regular file is taken
// whatever its type. Only regular files are taken, so that no FIFO or
// device named there can keep the window from showing.

#include <string>
#include <vector>

#include "core/converter.h"

namespace tonbo::pikola {

struct CommandLineOpen {
  std::string path;                // "" when the command line names nothing to open
  std::vector<std::string> notes;  // what was passed over, for standard error
};

CommandLineOpen FindCommandLineOpen(int argc, char** argv, const Converter& converter);

// The same, saying the notes on standard error.
std::string CommandLinePath(int argc, char** argv, const Converter& converter);

}  // namespace tonbo::pikola
