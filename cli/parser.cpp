/*
 * Runs the parse and turns its outcome into an exit status; the command callbacks fire inside
 * parse and leave their result in the variable behind the status reference.
 */
#include "cli/parser.h"

#include "cli/messages.h"

namespace tonbo::cli {

int ParseAndRun(CLI::App& app, int argc, char** argv, const int& status) {
  // The command is the first argument, when it names one.
  std::string command;
  if (argc > 1)
    for (const CLI::App* sub : app.get_subcommands({}))
      if (sub->get_name() == argv[1]) command = argv[1];
  app.failure_message([command](const CLI::App*, const CLI::Error& e) {
    if (command.empty()) return "tonbo: " + std::string(e.what()) + " (see tonbo --help)\n";
    return "tonbo " + command + ": " + e.what() + " (see tonbo help " + command + ")\n";
  });
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 throws for --help too, with exit code 0; its other codes all become kExitUsage.
    return app.exit(e) == 0 ? kExitOk : kExitUsage;
  }
  return status;
}

}  // namespace tonbo::cli
