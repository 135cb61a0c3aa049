#pragma once
// tonbo's subcommands. Each Add* registers a subcommand whose callback sets
// the exit status.

#include <CLI/CLI.hpp>

namespace tonbo::cli {

void AddFormatsCommand(CLI::App& app, int& status);
void AddConvertCommand(CLI::App& app, int& status);
void AddDumpCommand(CLI::App& app, int& status);
void AddInfoCommand(CLI::App& app, int& status);
// In tonbo-sound only.
void AddSoundCommands(CLI::App& app, int& status);

}  // namespace tonbo::cli
