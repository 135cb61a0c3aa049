/*
 * Reads a command line in two passes. Run hands what follows the command's name to Read, which
 * only sorts texts into the given_ list of each Option. Once the whole line is scanned, Take
 * checks and converts those texts and writes them through store_ into the caller's variables.
 * Help, missing operands and leftover arguments are settled after that, and run_ comes last. The
 * stores hold references, so the bound variables must outlive the Command, and given_ is not
 * cleared, so a Command serves one Run.
 */
#include "cli/parser.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "cli/messages.h"

namespace tonbo::cli {
namespace {

constexpr const char* kProgram = "tonbo";
// Where the help's descriptions start.
constexpr std::size_t kColumn = 30;

// A character a flag's name may start with.
bool StartsName(char c) { return c != '-' && c != '!' && c != ' ' && c != '\n'; }

enum class Form { Operand, Long, Short, EndOfOptions };

// Tests run from the most specific form down. A lone "-" is too short for a flag, and "---x" fails
// StartsName at its third dash and again at its second character, so both end up as operands.
Form FormOf(const std::string& arg) {
  if (arg == "--") return Form::EndOfOptions;
  if (arg.size() > 2 && arg.compare(0, 2, "--") == 0 && StartsName(arg[2])) return Form::Long;
  // "-5" is a negative number: no short flag is a digit.
  if (arg.size() > 1 && arg[0] == '-' && StartsName(arg[1]) && !(arg[1] >= '0' && arg[1] <= '9')) return Form::Short;
  return Form::Operand;
}

// One line of the help: the name, and its description from kColumn on.
std::string HelpLine(const std::string& name, const std::string& text) {
  std::string line = "  " + name;
  // The name counts with its two leading spaces: up to 27 characters leave at least one blank
  // before column 30, while 28 or more push the description to a line of its own.
  const bool wide = line.size() >= kColumn;
  if (!wide) line.resize(kColumn, ' ');
  if (!text.empty()) {
    if (wide) line += "\n" + std::string(kColumn, ' ');
    for (char c : text) {
      line += c;
      if (c == '\n') line += std::string(kColumn, ' ');
    }
  }
  return line + "\n";
}

// What is said of arguments nobody took: an argument that looks like a
// flag is an unknown option, any other an argument too many.
std::string Unexpected(const std::vector<std::string>& args) {
  std::vector<std::string> options, others;
  // The size test keeps a lone "-" among the others, while "--" is listed with the options.
  for (const std::string& arg : args) (arg.size() > 1 && arg[0] == '-' ? options : others).push_back(Shown(arg));
  auto listed = [](const char* what, const std::vector<std::string>& list) {
    std::string s = what;
    if (list.size() > 1) s += 's';
    for (const std::string& a : list) s += ' ' + a;
    return s;
  };
  std::string what;
  if (!options.empty()) what = listed("unknown option", options);
  if (!others.empty()) what += (what.empty() ? "" : "; ") + listed("unexpected argument", others);
  return what;
}

// What stores a text value: any text is one.
template <class Text>
std::function<bool(const std::string&)> Storing(Text& value) {
  // Captures by reference and writes only when called, so the variable must still exist when Take
  // runs.
  return [&value](const std::string& text) {
    value = text;
    return true;
  };
}

}  // namespace

// from_chars takes no leading blank and no "+", so "+5" is refused, as is empty text. A number too
// large leaves `value` alone, but "12abc" sets it to 12 before the result is false, so a caller
// that must keep the old value passes a local.
bool WholeNumber(const std::string& text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

std::optional<bool> FlagValue(const std::string& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  std::string v = text;
  for (char& c : v)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  // Single characters are settled here because "+" and "-" alone hold no digits for strtoll to
  // read.
  if (v.size() == 1) {
    const char c = v[0];
    if ((c >= '1' && c <= '9') || c == 't' || c == 'y' || c == '+') return true;
    if (c == '0' || c == 'f' || c == 'n' || c == '-') return false;
    return std::nullopt;
  }
  if (v == "true" || v == "on" || v == "yes" || v == "enable") return true;
  if (v == "false" || v == "off" || v == "no" || v == "disable") return false;
  // A number, read as far as it goes ("12abc" is 12); its sign decides,
  // however large it is.
  char* end = nullptr;
  // strtoll sets errno on overflow but does not reset it on success, so a stale ERANGE would
  // otherwise be taken for this number's.
  errno = 0;
  const long long n = std::strtoll(v.c_str(), &end, 10);
  // Nothing was consumed, as with "maybe" or empty text, so there is no truth value.
  if (end == v.c_str()) return std::nullopt;
  if (errno == ERANGE) return text[0] != '-';
  return n > 0;
}

Option& Option::TypeName(std::string name) {
  typeName_ = std::move(name);
  return *this;
}

// Validators run in the order they were added, and the first complaint is the one reported.
Option& Option::Check(Validator v) {
  validators_.push_back(std::move(v));
  return *this;
}

// For a list from AddOperands this leaves list_ set: Read still collects every operand, and Take
// reports the wrong count. For a single operand, least_ is also where Read stops filling it.
Option& Option::Expected(int count) {
  least_ = most_ = count;
  return *this;
}

std::string Option::Name() const {
  if (!longNames_.empty()) return "--" + longNames_.front();
  if (!shortNames_.empty()) return std::string("-") + shortNames_.front();
  return operandName_;
}

std::string Option::Heading() const {
  if (kind_ == Kind::Operand) {
    // Expected(2) gives " x 2", an unlimited list " ...", and a single operand nothing.
    const std::string count = most_ == 0 ? " ..." : least_ > 1 ? " x " + std::to_string(least_) : "";
    return operandName_ + " " + typeName_ + count + " REQUIRED";
  }
  std::vector<std::string> names;
  for (char c : shortNames_) names.push_back(std::string("-") + c);
  for (const std::string& n : longNames_) names.push_back("--" + n);
  return Joined(names, ",") + (kind_ == Kind::Value ? " " + TypeText() : "");
}

std::string Option::TypeText() const {
  std::string text = typeName_;
  for (const Validator& v : validators_)
    if (!v.description.empty()) text += ":" + v.description;
  return text;
}

std::string Option::Usage() const {
  return operandName_ + (most_ == 0 ? "..." : most_ > 1 ? "(" + std::to_string(least_) + "x)" : "");
}

// The help flag is the one option added with a null store. Calling an empty std::function throws,
// so Take must leave early for it.
bool Option::IsHelp() const { return !store_; }

// An option not given is no error here; an absent operand is left to MissingOperand. All values
// pass the validators before they are counted, so with a range of 1..127, "--velocity 200
// --velocity 5" is reported for the range and not for being given twice.
std::string Option::Take() {
  if (given_.empty() || IsHelp()) return {};
  for (const std::string& value : given_)
    for (const Validator& v : validators_)
      if (std::string wrong = v.check(value); !wrong.empty()) return Name() + ": " + wrong;
  const auto count = std::to_string(given_.size());
  // Flags skip the count checks, so "--json --json=no" is accepted and stores false.
  if (kind_ == Kind::Flag) {
    // The last one counts.
    if (!store_(given_.back())) return "Could not convert: " + Name() + " = " + Joined(given_, ",");
    return {};
  }
  if (int(given_.size()) < least_)
    return Name() + ": At least " + std::to_string(least_) + " required but received " + count;
  if (most_ > 0 && int(given_.size()) > most_)
    return Name() + ": At Most " + std::to_string(most_) + " required but received " + count;
  // Values are stored in the order given, which is what fills an operand list. If one is refused,
  // those before it have already been stored.
  for (const std::string& value : given_)
    if (!store_(value)) return "Could not convert: " + Name() + " = " + Joined(given_, ",");
  return {};
}

Command::Command(std::string name, std::string about, std::string footer)
    : name_(std::move(name)), about_(std::move(about)), footer_(std::move(footer)) {
  // Must stay the first option added: HelpAsked looks at options_.front().
  Add(Option::Kind::Flag, "-h,--help", "Print this help message and exit", nullptr);
}

Option& Command::Add(Option::Kind kind, const std::string& names, const std::string& help,
                     std::function<bool(const std::string&)> store) {
  // A deque keeps references to its elements valid as more are appended, so callers may hold on to
  // the Option returned here.
  Option& o = options_.emplace_back();
  o.kind_ = kind;
  o.help_ = help;
  o.store_ = std::move(store);
  // With "-o,--output-dir" the first round takes characters 0 to 2, the second 3 to 15, and begin
  // then becomes 16, past the size of 15, which ends the loop. A name of two characters is a short
  // flag; any longer one loses its two dashes.
  for (std::size_t begin = 0, end = 0; begin <= names.size(); begin = end + 1) {
    end = std::min(names.find(',', begin), names.size());
    const std::string name = names.substr(begin, end - begin);
    if (kind == Option::Kind::Operand)
      o.operandName_ = name;
    else if (name.size() == 2)
      o.shortNames_.push_back(name[1]);
    else
      o.longNames_.push_back(name.substr(2));
  }
  return o;
}

Option& Command::AddFlag(const std::string& names, bool& value, const std::string& help) {
  return Add(Option::Kind::Flag, names, help, [&value](const std::string& text) {
    const std::optional<bool> v = FlagValue(text);
    // Text that is no truth value leaves the variable as it was.
    if (v) value = *v;
    return v.has_value();
  });
}

Option& Command::AddOption(const std::string& names, std::string& value, const std::string& help) {
  return Add(Option::Kind::Value, names, help, Storing(value));
}

Option& Command::AddOption(const std::string& names, std::optional<std::string>& value, const std::string& help) {
  return Add(Option::Kind::Value, names, help, Storing(value));
}

Option& Command::AddOption(const std::string& names, int& value, const std::string& help) {
  return Add(Option::Kind::Value, names, help, [&value](const std::string& text) { return WholeNumber(text, value); });
}

Option& Command::AddOption(const std::string& names, std::optional<int>& value, const std::string& help) {
  return Add(Option::Kind::Value, names, help, [&value](const std::string& text) {
    // Parsed into a local so that refused text leaves the optional unset, not holding half a
    // number.
    int v = 0;
    if (!WholeNumber(text, v)) return false;
    value = v;
    return true;
  });
}

Option& Command::AddOption(const std::string& names, double& value, const std::string& help) {
  return Add(Option::Kind::Value, names, help, [&value](const std::string& text) {
    char* end = nullptr;
    // Written even when the text is then refused. strtod also takes exponents, "inf" and "nan", so
    // limits have to come from a Check.
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
  });
}

Option& Command::AddOperand(const std::string& name, std::string& value, const std::string& help) {
  return Add(Option::Kind::Operand, name, help, Storing(value));
}

Option& Command::AddOperands(const std::string& name, std::vector<std::string>& values, const std::string& help) {
  Option& o = Add(Option::Kind::Operand, name, help, [&values](const std::string& text) {
    values.push_back(text);
    return true;
  });
  // least_ stays 1, so one operand is enough. Since a list accepts every operand, an operand added
  // after it would receive none.
  o.list_ = true;
  o.most_ = 0;
  return o;
}

Option* Command::Find(const std::string& argument, bool isShort) {
  for (Option& o : options_) {
    if (isShort) {
      for (char c : o.shortNames_)
        if (c == argument[1]) return &o;
    } else {
      // For "--to=mid" the "=" is at 4, which leaves the 2 characters "to". Without a "=", npos -
      // 2 is still larger than any argument, so substr runs to the end.
      const std::string name = argument.substr(2, argument.find('=') - 2);
      for (const std::string& n : o.longNames_)
        if (n == name) return &o;
    }
  }
  return nullptr;
}

// Decides what "--" means to Read. A list is satisfied after one operand, unless Expected raised
// least_.
bool Command::NeedsOperands() const {
  for (const Option& o : options_)
    if (o.kind_ == Option::Kind::Operand && int(o.given_.size()) < o.least_) return true;
  return false;
}

// Nothing is converted or checked here; texts are only collected. The index returned is that of
// the first argument not consumed, where Run carries on.
std::size_t Command::Read(const std::vector<std::string>& args, std::size_t i, std::vector<Unexpected>& unexpected,
                          std::string& error) {
  bool operandsOnly = false;
  std::string joined;  // what follows a short flag in its argument ("-rq": "-q"), read next
  while (!joined.empty() || i < args.size()) {
    // A pending joined flag comes before the next argument. The exchange empties it, so each piece
    // is read once and the loop can end.
    const std::string arg = joined.empty() ? args[i++] : std::exchange(joined, std::string());
    const Form form = operandsOnly ? Form::Operand : FormOf(arg);
    if (form == Form::EndOfOptions) {
      // The "--" itself is consumed. Run goes on with what follows, where -h still asks for help
      // and other arguments count as outside the command.
      if (!NeedsOperands()) return i;
      unexpected.push_back({arg, true});
      operandsOnly = true;
      continue;
    }
    if (form == Form::Operand) {
      Option* operand = nullptr;
      // The first operand with room wins, so operands fill in the order they were added. Once all
      // are full, a further one is unexpected.
      for (Option& o : options_)
        if (!operand && o.kind_ == Option::Kind::Operand && (o.list_ || int(o.given_.size()) < o.least_)) operand = &o;
      if (operand)
        operand->given_.push_back(arg);
      else
        unexpected.push_back({arg});
      continue;
    }
    Option* o = Find(arg, form == Form::Short);
    if (!o) {
      unexpected.push_back({arg});
      continue;
    }
    // The value given in the argument itself: "--to=mid", "-omid"; for a
    // short flag, the flags joined to it.
    std::string value;
    if (form == Form::Long && arg.find('=') != std::string::npos) value = arg.substr(arg.find('=') + 1);
    if (form == Form::Short) value = arg.substr(2);
    if (o->kind_ == Option::Kind::Flag) {
      // "-rq" records r and queues "-q", which goes through FormOf and Find like an argument of
      // its own, so the last of the joined flags may be an option with a value.
      if (form == Form::Short && !value.empty()) joined = "-" + value;
      // A bare flag and "--json=" both record "true". Whether other text is a truth value is
      // decided later, in Take.
      o->given_.push_back(form == Form::Long && !value.empty() && value != "{}" ? value : "true");
      continue;
    }
    // Else the next argument, whatever it is ("" too).
    if (value.empty()) {
      if (i == args.size()) {
        error = o->Name() + ": 1 required " + o->TypeText() + " missing";
        return i;
      }
      // Taken without passing through FormOf, which is why "--transpose -1" and even "--title
      // --to" give the option its value.
      value = args[i++];
    }
    o->given_.push_back(value);
  }
  return i;
}

std::string Command::Take() {
  // Stops at the first complaint; options earlier in the list have already written their variables
  // by then.
  for (Option& o : options_)
    if (std::string wrong = o.Take(); !wrong.empty()) return wrong;
  return {};
}

std::string Command::MissingOperand() const {
  // Looks only for operands with no value at all; too few values have been reported by Take.
  for (const Option& o : options_)
    if (o.kind_ == Option::Kind::Operand && o.given_.empty()) return o.operandName_ + " is required";
  return {};
}

std::string Command::Help() const {
  std::string help = about_.empty() ? "" : about_ + "\n";
  help += std::string("Usage: ") + kProgram + " " + name_ + " [OPTIONS]";
  // Collected apart because the usage line is still being extended while the two sections fill.
  std::string operands, flags;
  for (const Option& o : options_) {
    if (o.kind_ == Option::Kind::Operand) {
      help += " " + o.Usage();
      operands += HelpLine(o.Heading(), o.help_);
    } else {
      flags += HelpLine(o.Heading(), o.help_);
    }
  }
  help += "\n";
  if (!operands.empty()) help += "\nPositionals:\n" + operands;
  help += "\nOptions:\n" + flags + "\n";
  return help + (footer_.empty() ? "" : footer_ + "\n");
}

CommandLine::CommandLine(std::string about, std::string footer)
    : about_(std::move(about)), footer_(std::move(footer)) {}

Command& CommandLine::AddCommand(const std::string& name, const std::string& about) {
  // The footer is copied now, and the deque keeps the returned reference valid as further commands
  // are added.
  return commands_.emplace_back(name, about, footer_);
}

Command* CommandLine::Find(const std::string& name) {
  for (Command& c : commands_)
    if (c.name() == name) return &c;
  return nullptr;
}

std::string CommandLine::Help() const {
  std::string help = about_ + "\n" + "Usage: " + kProgram + " [OPTIONS] SUBCOMMAND\n";
  // Written out by hand, since -h outside a command is recognized in Run and has no Option behind
  // it.
  help += "\nOptions:\n" + HelpLine("-h,--help", "Print this help message and exit");
  help += "\nSubcommands:\n";
  for (const Command& c : commands_) help += HelpLine(c.name(), c.about());
  return help + "\n" + (footer_.empty() ? "" : footer_ + "\n");
}

int CommandLine::Run(int argc, char** argv) {
  // Needs argc to be at least 1, as the program's name is skipped.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Used for messages only. When a flag stands before the command, this stays empty and errors
  // point to the general help.
  const std::string command = !args.empty() && Find(args[0]) ? args[0] : "";
  auto fail = [&](const std::string& what) {
    return UsageError(command, what + (command.empty() ? " (see tonbo --help)" : " (see tonbo help " + command + ")"));
  };

  // Outside the command only -h and --help are flags, and after a "--"
  // not even they.
  Command* chosen = nullptr;
  // Kept apart so that arguments outside the command are named before those inside it.
  std::vector<Command::Unexpected> outside, inside;
  bool help = false, operandsOnly = false;
  std::string error, joined;
  for (std::size_t i = 0; !joined.empty() || i < args.size();) {
    const std::string arg = joined.empty() ? args[i++] : std::exchange(joined, std::string());
    const Form form = operandsOnly ? Form::Operand : FormOf(arg);
    if (form == Form::EndOfOptions) {
      outside.push_back({arg, true});
      operandsOnly = true;
    } else if (form == Form::Operand && !chosen && !operandsOnly && Find(arg)) {
      // Only the first command name counts: with `chosen` set, a later one falls through to the
      // outside arguments.
      chosen = Find(arg);
      i = chosen->Read(args, i, inside, error);
      // Ends before help is considered, so an option without its value is an error even beside -h.
      if (!error.empty()) return fail(error);
    } else if (form == Form::Long && arg.substr(2, arg.find('=') - 2) == "help") {
      help = true;
    } else if (form == Form::Short && arg[1] == 'h') {
      help = true;
      if (arg.size() > 2) joined = "-" + arg.substr(2);
    } else {
      outside.push_back({arg});
    }
  }
  // Comes before the help check, so a refused value is reported even when help was asked for.
  if (chosen)
    if (std::string wrong = chosen->Take(); !wrong.empty()) return fail(wrong);
  if (help || (chosen && chosen->HelpAsked())) {
    std::fputs((chosen ? chosen->Help() : Help()).c_str(), stdout);
    return StandardOutputWritten() ? kExitOk : kExitFailure;
  }
  if (!chosen) return fail("A subcommand is required");
  if (std::string missing = chosen->MissingOperand(); !missing.empty()) return fail(missing);
  std::vector<std::string> unexpected;
  bool any = false;
  for (const auto* list : {&outside, &inside})
    for (const Command::Unexpected& u : *list) {
      unexpected.push_back(u.argument);
      // A "--" alone is no error: "info -- a.mid" records it, yet the command runs. It is only
      // listed when some other argument is unexpected.
      any = any || !u.endOfOptions;
    }
  if (any) return fail(Unexpected(unexpected));
  // OnRun must have been called for the command, since an empty run_ would throw.
  const int status = chosen->run_();
  // What was printed (a summary, JSON) must have reached its reader.
  if (!StandardOutputWritten() && status == kExitOk) return kExitFailure;
  return status;
}

}  // namespace tonbo::cli
