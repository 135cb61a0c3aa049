#pragma once
// Parsing a command line the same way in tonbo and tonbo-sound: a parser
// error is one line, "tonbo CMD: what is wrong (see tonbo help CMD)", exit
// 2; --help prints the command's help, exit 0.

#include <CLI/CLI.hpp>

namespace tonbo::cli {

// Parses, runs the chosen command's callback and returns its status.
int ParseAndRun(CLI::App& app, int argc, char** argv, const int& status);

}  // namespace tonbo::cli
