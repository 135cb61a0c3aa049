#pragma once
// tonbo's subcommands. Each Add* gives the subcommand its caller made a
// callback that sets the exit status, the command's operands, and its
// flags `withFlags`: a command line that has none is parsed without them
// (adding them, each checked against all the others, was most of the time
// a small conversion took).

#include <CLI/CLI.hpp>

namespace tonbo::cli {

void AddFormatsCommand(CLI::App* cmd, int& status, bool withFlags);
void AddConvertCommand(CLI::App* cmd, int& status, bool withFlags);
void AddDumpCommand(CLI::App* cmd, int& status, bool withFlags);
void AddInfoCommand(CLI::App* cmd, int& status, bool withFlags);
// `tonbo convert IN OUT` with no flag, as the command line parser would
// run it: the form scripts run most, which so needs no parser built.
int RunPlainConvert(const std::string& in, const std::string& out);
// In tonbo-sound only: both play and render, on the program's command line.
void AddSoundCommands(CLI::App& app, int& status);

}  // namespace tonbo::cli
