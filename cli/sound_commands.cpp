// tonbo play and tonbo render, when the build has the audio engine.

#include "cli/commands.h"

namespace tonbo::cli {

void AddSoundCommands(CLI::App&, int&) {}

}  // namespace tonbo::cli
