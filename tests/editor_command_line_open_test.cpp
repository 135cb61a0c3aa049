// The file pikola opens from its command line: the first path the
// arguments name, only a regular file of a type the editor knows (a lone
// argument whatever its type); the others said. A FIFO there never keeps
// the window from showing.
#include "editor/command_line_open.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/path_fixtures.h"
#include "tests/test_support.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using test_support::TempDir;

CommandLineOpen FromCommandLine(std::vector<std::string> args) {
  args.insert(args.begin(), "pikola");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  const Converter converter(Program::Editor);
  return FindCommandLineOpen(int(argv.size()), argv.data(), converter);
}

TEST(CommandLineOpen, Arguments) {
  TempDir dir;
  std::filesystem::create_directory(dir / "My Documents");
  std::filesystem::create_directory(dir / "folder.mml");
  const std::string spaced = dir.WriteText("My Documents/a b.mml", "T120 C4\n");
  const std::string other = dir.WriteText("other.mml", "T120 C4\n");
  const std::string unknown = dir.WriteText("notes.xyz", "x");
  const std::string list = dir.WriteText("list.m3u", "");
  const std::string fifo = test_support::MakeFifo(dir / "pipe.mml");
  ASSERT_FALSE(fifo.empty());
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string found;
    std::size_t notes;
  } cases[] = {
      {"nothing", {}, "", 0},
      {"one argument holding spaces", {spaced}, spaced, 0},
      {"an unquoted path with spaces", {dir / "My", "Documents/a", "b.mml"}, spaced, 0},
      {"one argument naming a file of unknown type", {unknown}, unknown, 0},
      {"a file of unknown type and more", {unknown, "x"}, "", 2},
      {"a play list", {list, "more"}, list, 1},
      {"a missing file", {dir / "gone.mml"}, "", 1},
      {"a missing file before one that is there", {dir / "gone.mml", other}, other, 1},
      {"a folder", {dir / "folder.mml"}, "", 1},
      {"a FIFO", {fifo}, "", 1},
      {"a FIFO before a melody", {fifo, other}, other, 1},
      {"two files: the first opens, the second is said", {other, spaced}, other, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLineOpen open;
    // Nothing on the command line opens a FIFO, let alone waits on it.
    EXPECT_TRUE(test_support::FinishesWithin(5, [&] { open = FromCommandLine(c.args); }, {fifo}));
    EXPECT_EQ(open.path, c.found);
    EXPECT_EQ(open.notes.size(), c.notes);
  }
}

TEST(CommandLineOpen, AFileOfNoKnownTypeIsNeverJoined) {
  TempDir dir;
  std::filesystem::create_directory(dir / "My Documents");
  dir.WriteText("My Documents/a.mml", "T120 C4\n");
  dir.WriteText("My", "x");  // an existing file of no known type
  const CommandLineOpen open = FromCommandLine({dir / "My", "Documents/a.mml"});
  EXPECT_EQ(open.path, "");
  EXPECT_EQ(open.notes, (std::vector<std::string>{dir / "My" + ": not a melody file, passed over",
                                                  "Documents/a.mml: no such file or folder, passed over"}));
}

TEST(CommandLineOpen, TheFilesNotOpenedAreNamed) {
  TempDir dir;
  const std::string a = dir.WriteText("a.mml", "T120 C4\n");
  const std::string b = dir.WriteText("b.mml", "T120 C4\n");
  const CommandLineOpen open = FromCommandLine({a, b});
  EXPECT_EQ(open.path, a);
  EXPECT_EQ(open.notes, std::vector<std::string>{b + ": not opened, the editor opens one file"});
}

}  // namespace
}  // namespace tonbo
