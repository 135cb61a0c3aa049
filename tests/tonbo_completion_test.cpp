// The bash completion of tonbo (resources/completion/tonbo), run in bash on
// the built tonbo: commands and help CMD, each command's flags, the formats
// --to takes, the choices of a flag, folders after -o, file names.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tests/tonbo_help.h"
#include "tests/xvfb_support.h"

namespace tonbo {
namespace {

using test_support::TempDir;
using Words = std::set<std::string>;

// What the completion offers for the command line `words` (after "tonbo"),
// the last word being the one completed.
Words Complete(const std::vector<std::string>& words) {
  // Word 0 is the program itself and _tonbo is called directly, so no interactive shell is needed.
  // Complete({"convert", "--t"}) gives three COMP_WORDS and COMP_CWORD=2, the index of "--t".
  std::string script = "source '" TONBO_SOURCE_DIR "/resources/completion/tonbo'\nCOMP_WORDS=('" TONBO_EXE "'";
  // Single quotes keep an empty word as an array element of its own, which is how "nothing typed
  // yet" is completed. A word must not hold a single quote, as it would end the quoting.
  for (const std::string& w : words) script += " '" + w + "'";
  script += ")\nCOMP_CWORD=" + std::to_string(words.size()) + "\n_tonbo\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
  TempDir dir;
  Words offered;
  // With nothing offered, printf still prints one empty line; dropping empty lines turns that into
  // an empty set. Order and duplicates are lost in the set, so no test here checks them.
  for (const std::string& w : help::Lines(xvfb::Shell("bash " + dir.WriteText("complete.sh", script)).text))
    if (!w.empty()) offered.insert(w);
  return offered;
}

// The members of `all` that begin with `prefix`; an empty prefix keeps them all.
Words Starting(const std::set<std::string>& all, const std::string& prefix) {
  Words some;
  for (const std::string& w : all)
    if (w.rfind(prefix, 0) == 0) some.insert(w);
  return some;
}

TEST(TonboCompletion, OffersTheCommands) {
  const std::vector<std::string> commands = help::Commands();
  ASSERT_FALSE(commands.empty());
  Words withHelp(commands.begin(), commands.end());
  // Added by hand to the commands read from the help, as the completion offers it beside them.
  withHelp.insert("help");
  EXPECT_EQ(Complete({""}), withHelp);
  // Holds only while no other command begins with "co".
  EXPECT_EQ(Complete({"co"}), Words{"convert"});
  EXPECT_EQ(Complete({"he"}), Words{"help"});
}

TEST(TonboCompletion, OffersTheCommandsAfterHelpAndNothingAfterThat) {
  const std::vector<std::string> commands = help::Commands();
  EXPECT_EQ(Complete({"help", ""}), Words(commands.begin(), commands.end()));
  EXPECT_EQ(Complete({"help", "re"}), Words{"render"});
  EXPECT_EQ(Complete({"help", "convert", ""}), Words{});
  EXPECT_EQ(Complete({"help", "convert", "--"}), Words{});
}

TEST(TonboCompletion, OffersTheFlagsOfTheCommand) {
  for (const std::string& command : help::Commands()) {
    const std::set<std::string> flags = help::Flags(command);
    // The expected flags come from the help, so a flag missing from the completion script fails
    // here. Only the long forms are compared.
    EXPECT_EQ(Complete({command, "--"}), Starting(flags, "--")) << command;
  }
  EXPECT_EQ(Complete({"convert", "--t"}), Starting(help::Flags("convert"), "--t"));
  EXPECT_EQ(Complete({"--"}), Starting(help::Flags(""), "--"));
}

TEST(TonboCompletion, OffersTheOutputFormatsAndAFlagsChoices) {
  const auto names = help::Lines(xvfb::Shell(TONBO_EXE " formats --output-names").text);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(Complete({"convert", "in.mml", "--to", ""}), Words(names.begin(), names.end()));
  EXPECT_EQ(Complete({"convert", "in.mml", "--to", "m"}), Starting(Words(names.begin(), names.end()), "m"));
  // The parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(Complete({"convert", "--txt-as", ""}), (Words{"cmd", "mml", "mld", "none"}));
  // A number is not completed.
  EXPECT_EQ(Complete({"convert", "--tempo", ""}), Words{});
}

TEST(TonboCompletion, OffersFilesAndAfterOutputDirFolders) {
  TempDir dir;
  dir.WriteText("song.mld", "melo");
  dir.WriteText("song.mel", "<MEL");
  dir.WriteText("other.txt", "");
  std::filesystem::create_directory(dir / "songs");
  EXPECT_EQ(Complete({"info", dir / "so"}), (Words{dir / "song.mld", dir / "song.mel", dir / "songs"}));
  // The same prefix as above, but the two song files must drop out after -o.
  EXPECT_EQ(Complete({"convert", dir / "song.mld", "-o", dir / "so"}), Words{dir / "songs"});
}

}  // namespace
}  // namespace tonbo
