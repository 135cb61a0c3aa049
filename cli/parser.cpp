#include "cli/parser.h"

#include "cli/messages.h"

namespace tonbo::cli {
namespace {

// What a parser error says: an argument nobody takes is named as an
// unknown option, or as an argument too many.
std::string Unexpected(const CLI::App& app) {
  std::vector<std::string> options, others;
  for (const std::string& arg : app.remaining(true))
    (arg.size() > 1 && arg[0] == '-' ? options : others).push_back(Shown(arg));
  auto listed = [](const char* what, const std::vector<std::string>& args) {
    std::string s = what;
    if (args.size() > 1) s += 's';
    for (const std::string& a : args) s += ' ' + a;
    return s;
  };
  std::string what;
  if (!options.empty()) what = listed("unknown option", options);
  if (!others.empty()) what += (what.empty() ? "" : "; ") + listed("unexpected argument", others);
  return what;
}

}  // namespace

int ParseAndRun(CLI::App& app, int argc, char** argv, const int& status) {
  // The command is the first argument, when it names one.
  std::string command;
  if (argc > 1)
    for (const CLI::App* sub : app.get_subcommands({}))
      if (sub->get_name() == argv[1]) command = argv[1];
  app.failure_message([command](const CLI::App* failed, const CLI::Error& e) {
    std::string what = e.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
      if (std::string unexpected = Unexpected(*failed); !unexpected.empty()) what = unexpected;
    }
    if (command.empty()) return "tonbo: " + what + " (see tonbo --help)\n";
    return "tonbo " + command + ": " + what + " (see tonbo help " + command + ")\n";
  });
  int result = kExitOk;
  try {
    app.parse(argc, argv);
    result = status;
  } catch (const CLI::ParseError& e) {
    result = app.exit(e) == 0 ? kExitOk : kExitUsage;
  }
  // What was printed (a help, a summary, JSON) must have reached its reader.
  if (!StandardOutputWritten() && result == kExitOk) result = kExitFailure;
  return result;
}

}  // namespace tonbo::cli
