// pikola whole, started on a private X server with what a shell or a file
// manager passes: the first path the arguments name opens, the others are
// said on standard error, and a FIFO named there never keeps the window
// from showing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/path_fixtures.h"
#include "tests/test_support.h"
#include "tests/xvfb_support.h"

namespace tonbo {
namespace {

using test_support::TempDir;
using xvfb::Display;
using xvfb::Program;

class PikolaCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.ok()) GTEST_SKIP() << "no Xvfb";
    std::filesystem::create_directories(dir_ / "home");
    std::filesystem::create_directories(dir_ / "runtime");
    std::filesystem::permissions(dir_ / "runtime", std::filesystem::perms::owner_all);
  }
  // pikola in the test's folder; what it says on standard error goes to err.txt.
  std::unique_ptr<Program> Start(std::vector<std::string> args) {
    args.insert(args.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>err.txt", PIKOLA_EXE});
    return std::make_unique<Program>(
        display_, args, std::vector<std::string>{"HOME=" + (dir_ / "home"), "XDG_RUNTIME_DIR=" + (dir_ / "runtime")},
        dir_.File(""));
  }
  std::string Said() { return test_support::ReadText(dir_ / "err.txt"); }

  Display display_;
  TempDir dir_;
};

TEST_F(PikolaCommandLine, TheFirstPathOpensAndTheOthersAreSaid) {
  std::filesystem::create_directories(dir_ / "My Documents");
  dir_.WriteText("My Documents/a b.mml", "T120 O5 C4\n");
  dir_.WriteText("one.mml", "T120 O5 C4\n");
  dir_.WriteText("two.mml", "T120 O5 C4\n");
  struct Case {
    std::vector<std::string> args;
    std::string title;  // as a pattern of xdotool's
    std::string said;
  } cases[] = {
      {{"My", "Documents/a", "b.mml"}, "^PIKOLA\\[a b\\.mml\\]$", ""},
      {{"gone.mml", "one.mml", "two.mml"},
       "^PIKOLA\\[one\\.mml\\]$",
       "pikola: gone.mml: no such file or folder, passed over\npikola: two.mml: not opened, the editor opens one "
       "file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test_support::Joined(c.args));
    auto p = Start(c.args);
    EXPECT_FALSE(display_.WaitForWindow(c.title).empty());
    EXPECT_EQ(Said(), c.said);
  }
}

TEST_F(PikolaCommandLine, AFifoNeverKeepsTheWindowFromShowing) {
  const std::string fifo = test_support::MakeFifo(dir_ / "x.mml");
  ASSERT_FALSE(fifo.empty());
  auto p = Start({"x.mml"});
  const std::string w = display_.WaitForWindow("^PIKOLA$");
  EXPECT_FALSE(w.empty());
  EXPECT_EQ(Said(), "pikola: x.mml: not a melody file, passed over\n");
  // Set free, had it waited, so that the program can end.
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
}

}  // namespace
}  // namespace tonbo
