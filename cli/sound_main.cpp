// tonbo-sound: tonbo's play and render commands, with the audio engine.
// tonbo hands these two commands over to this program.

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/parser.h"

int main(int argc, char** argv) {
  using namespace tonbo::cli;
  CLI::App app{"tonbo: play and render ring melodies"};
  app.name("tonbo");
  app.require_subcommand(1);
  int status = kExitOk;
  AddSoundCommands(app, status);
  return ParseAndRun(app, argc, argv, status);
}
