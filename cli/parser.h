#pragma once
// tonbo's command line, read the same way in tonbo and tonbo-sound: a
// command, its operands, flags and options, and the help that lists them.
//
// The rules scripts rely on:
//  - "--name VALUE", "--name=VALUE", "-n VALUE" and "-nVALUE" give an
//    option its value; the argument after an option that needs one is its
//    value whatever it looks like ("--transpose -1"); "--name=" is "--name";
//  - short flags may be joined, "-rq", and the last of them may be an
//    option with its value, "-ro DIR";
//  - a flag may be given a value, "--json=no" (FlagValue below);
//  - "-5" and "-" are operands; "--" makes every later argument an operand
//    while the command still needs operands, and otherwise ends the
//    command: what follows it is unexpected;
//  - an option given twice is an error; a flag given twice is not.
// What is wrong is said in this order: an option without its value; then,
// option by option as the help lists them, a value its check refuses, a
// value given twice (or operands too few or too many), a flag's value that
// is no truth value; then -h or --help, which prints the help and ends;
// then a missing operand; then unknown options and arguments too many.
// An error is one line, "tonbo CMD: what is wrong (see tonbo help CMD)",
// exit 2; the help goes to standard output, exit 0.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tonbo::cli {

// What a value must be: `check` says what is wrong with it ("" when
// nothing is); `description` follows the value's name in the help
// ("1..127" gives "--velocity N:1..127"), unless it is empty.
struct Validator {
  std::string description;
  std::function<std::string(const std::string&)> check;
};

// One flag, option or operand of a command.
class Option {
 public:
  Option& TypeName(std::string name);  // the value's name in the help: "N", "FMT" (default "TEXT")
  Option& Check(Validator v);
  // Operands: exactly this many.
  Option& Expected(int count);

 private:
  friend class Command;
  enum class Kind { Flag, Value, Operand };
  std::string Name() const;      // as errors name it: "--output-dir", "IN"
  std::string Heading() const;   // as the help lists it: "-o,--output-dir DIR", "IN TEXT ... REQUIRED"
  std::string TypeText() const;  // the value's name and what its checks allow: "N:1..127"
  std::string Usage() const;     // an operand in the usage line: "IN", "IN...", "paths(2x)"
  bool IsHelp() const;
  // What the values given make of the option: "" or what is wrong.
  std::string Take();

  Kind kind_ = Kind::Value;
  std::vector<char> shortNames_;
  std::vector<std::string> longNames_;
  std::string operandName_;
  std::string help_;
  std::string typeName_ = "TEXT";
  std::vector<Validator> validators_;
  bool list_ = false;                              // operands: takes every operand there is
  int least_ = 1, most_ = 1;                       // values it must have; most_ 0: no limit
  std::function<bool(const std::string&)> store_;  // false: the value is none of the option's type
  std::vector<std::string> given_;                 // the values as they came
};

// A command: its operands (always required), flags and options, and what
// it runs.
class Command {
 public:
  Command(std::string name, std::string about, std::string footer);
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // `names` is "--to", "-o,--output-dir" or "-r,--recursive".
  Option& AddFlag(const std::string& names, bool& value, const std::string& help);
  Option& AddOption(const std::string& names, std::string& value, const std::string& help);
  Option& AddOption(const std::string& names, std::optional<std::string>& value, const std::string& help);
  // Whole numbers are read in decimal.
  Option& AddOption(const std::string& names, int& value, const std::string& help);
  Option& AddOption(const std::string& names, std::optional<int>& value, const std::string& help);
  Option& AddOption(const std::string& names, double& value, const std::string& help);
  // One operand, or a list of one or more.
  Option& AddOperand(const std::string& name, std::string& value, const std::string& help);
  Option& AddOperands(const std::string& name, std::vector<std::string>& values, const std::string& help);
  void Footer(std::string text) { footer_ = std::move(text); }
  // What the command does once its command line is read; returns the exit status.
  void OnRun(std::function<int()> run) { run_ = std::move(run); }

  const std::string& name() const { return name_; }
  const std::string& about() const { return about_; }
  std::string Help() const;

 private:
  friend class CommandLine;
  struct Unexpected {
    std::string argument;
    bool endOfOptions = false;  // a "--" no operand needed: said among the others, but no error alone
  };
  Option& Add(Option::Kind kind, const std::string& names, const std::string& help,
              std::function<bool(const std::string&)> store);
  Option* Find(const std::string& argument, bool isShort);
  bool NeedsOperands() const;
  // Reads args[i...] until the end or a "--" that ends the command, and
  // returns where it stopped. Arguments nobody takes go to `unexpected`;
  // an option without its value is `error`.
  std::size_t Read(const std::vector<std::string>& args, std::size_t i, std::vector<Unexpected>& unexpected,
                   std::string& error);
  // After Read: what the values make of the options, then whether help was asked for.
  std::string Take();
  bool HelpAsked() const { return !options_.front().given_.empty(); }
  std::string MissingOperand() const;

  std::string name_, about_, footer_;
  std::deque<Option> options_;  // in the order the help lists them, -h,--help first
  std::function<int()> run_;
};

// A program's command line: its commands, of which one is run.
class CommandLine {
 public:
  explicit CommandLine(std::string about, std::string footer = "");
  // A command, with the program's footer unless it is given its own.
  Command& AddCommand(const std::string& name, const std::string& about);
  // The list of commands: tonbo --help.
  std::string Help() const;
  // Reads the command line (argv[1] names the command), runs the command
  // and returns its exit status. What the command printed must reach
  // standard output, or the status is a failure.
  int Run(int argc, char** argv);

 private:
  Command* Find(const std::string& name);

  std::string about_, footer_;
  std::deque<Command> commands_;
};

// The truth value of a flag given one: true for true, yes, on, enable, t,
// y, + and positive numbers, false for false, no, off, disable, f, n, -, 0
// and negative numbers, in any case; nothing for any other text.
std::optional<bool> FlagValue(const std::string& text);
// Whether the whole text is a whole number in decimal, and which.
bool WholeNumber(const std::string& text, int& value);

}  // namespace tonbo::cli
