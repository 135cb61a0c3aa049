#pragma once
// What the built tonbo's help says: its commands (the "Subcommands:" list of
// tonbo --help) and the flags of each command (the option names at the
// start of the lines of tonbo CMD --help), for the tests that hold the
// manual page and the bash completion to it.

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/xvfb_support.h"

namespace tonbo::help {

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string Help(const std::string& command) {
  return xvfb::Shell(std::string(TONBO_EXE) + (command.empty() ? "" : " " + command) + " --help").text;
}

inline std::vector<std::string> Commands() {
  std::vector<std::string> commands;
  bool inList = false;
  for (const std::string& line : Lines(Help(""))) {
    if (!line.empty() && line.back() == ':' && line[0] != ' ')
      inList = line == "Subcommands:";
    else if (inList && line.size() > 2 && line.rfind("  ", 0) == 0 && line[2] != ' ')
      commands.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return commands;
}

// The flags of a command ("" for tonbo itself): every name of an option
// line, "-o,--output-dir DIR" giving -o and --output-dir.
inline std::set<std::string> Flags(const std::string& command) {
  std::set<std::string> flags;
  for (const std::string& line : Lines(Help(command))) {
    if (line.rfind("  -", 0) != 0) continue;
    std::stringstream names(line.substr(2, line.find(' ', 2) - 2));
    for (std::string name; std::getline(names, name, ',');) flags.insert(name);
  }
  return flags;
}

}  // namespace tonbo::help
