#pragma once
// The file the editor opens from its command line.
//
// A program on Linux gets its arguments already split. A single argument
// that names an existing file is taken as it is, whatever its type (what a
// quoted path is on a system that passes one line). Otherwise the arguments
// are joined by spaces and cut into candidates from one start to each
// space; the first candidate that is an existing file of a type the editor
// knows (a play list included) is taken, so an unquoted path that holds
// spaces is found.

#include <string>

#include "core/converter.h"

namespace tonbo {

// "" when the command line (the program's argc and argv) names nothing to
// open.
std::string CommandLinePath(int argc, char** argv, const Converter& converter);

}  // namespace tonbo
