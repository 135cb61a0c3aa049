// tonbo(1) keeps up with the built tonbo: every command of tonbo --help and
// every flag of tonbo CMD --help is in the manual page, as rendered by man.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/tonbo_help.h"
#include "tests/xvfb_support.h"

namespace tonbo {
namespace {

// The page as man shows it, on lines long enough not to be broken.
std::string RenderedPage() {
  return xvfb::Shell("env LC_ALL=C MANWIDTH=1000 man --no-hyphenation --no-justification -l " TONBO_SOURCE_DIR
                     "/resources/man/tonbo.1")
      .text;
}

bool IsNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

// `word` in `text`, not as a piece of a longer name ("--to" is not in
// "--tone", "-o" not in "--output").
bool HasWord(const std::string& text, const std::string& word) {
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool startsWord = at == 0 || !IsNamePart(text[at - 1]);
    const bool endsWord = at + word.size() == text.size() || !IsNamePart(text[at + word.size()]);
    if (startsWord && endsWord) return true;
  }
  return false;
}

TEST(TonboManPage, NamesEveryCommandAndFlagOfTheHelp) {
  const std::string page = RenderedPage();
  ASSERT_NE(page.find("SYNOPSIS"), std::string::npos) << "man did not render resources/man/tonbo.1";
  const std::vector<std::string> commands = help::Commands();
  ASSERT_FALSE(commands.empty()) << "no commands in tonbo --help";
  std::vector<std::string> lacking;
  for (const std::string& flag : help::Flags(""))
    if (!HasWord(page, flag)) lacking.push_back("tonbo " + flag);
  for (const std::string& command : commands) {
    if (!HasWord(page, "tonbo " + command)) lacking.push_back("the command " + command);
    for (const std::string& flag : help::Flags(command))
      if (!HasWord(page, flag)) lacking.push_back(command + " " + flag);
  }
  std::string list;
  for (const std::string& l : lacking) list += "\n  " + l;
  EXPECT_TRUE(lacking.empty()) << "tonbo(1) lacks:" << list;
}

}  // namespace
}  // namespace tonbo
