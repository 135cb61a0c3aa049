#pragma once
// tonbo's subcommands. Each Add* gives the subcommand its caller made the
// command's flags and a callback that sets the exit status.

#include <CLI/CLI.hpp>

namespace tonbo::cli {

void AddFormatsCommand(CLI::App* cmd, int& status);
void AddConvertCommand(CLI::App* cmd, int& status);
void AddDumpCommand(CLI::App* cmd, int& status);
void AddInfoCommand(CLI::App* cmd, int& status);
// In tonbo-sound only: both play and render, on the program's command line.
void AddSoundCommands(CLI::App& app, int& status);

}  // namespace tonbo::cli
