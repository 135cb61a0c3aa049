#pragma once
// tonbo's subcommands. Each Add* gives the command its caller made what it
// runs, its operands, and its flags `withFlags`: a command line that has
// none is read without them (convert's forty flags and their help cost a
// third again of what a small conversion does).

#include <string>

#include "cli/parser.h"

namespace tonbo::cli {

void AddFormatsCommand(Command& cmd, bool withFlags);
void AddConvertCommand(Command& cmd, bool withFlags);
void AddDumpCommand(Command& cmd, bool withFlags);
void AddInfoCommand(Command& cmd, bool withFlags);
// `tonbo convert IN OUT` with no flag, as the command line parser would
// run it: the form scripts run most, which so needs no parser built.
int RunPlainConvert(const std::string& in, const std::string& out);
// In tonbo-sound only: both play and render, on the program's command line.
void AddSoundCommands(CommandLine& commandLine);

}  // namespace tonbo::cli
