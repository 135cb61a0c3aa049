// tonbo: the command-line converter, inspector and player.

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/options.h"

int main(int argc, char** argv) {
  using namespace tonbo::cli;
  CLI::App app{"tonbo: convert, inspect and play ring melodies of Japanese mobile handsets"};
  app.set_version_flag("--version", std::string("tonbo ") + TONBO_VERSION);
  app.require_subcommand(1);
  int status = kExitOk;
  AddFormatsCommand(app, status);
  AddConvertCommand(app, status);
  AddDumpCommand(app, status);
  AddInfoCommand(app, status);
  AddSoundCommands(app, status);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitUsage;
  }
  return status;
}
