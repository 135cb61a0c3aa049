// What pikola remembers between two runs, as a person meets it: the file
// opened in the first run is the first of the recent files in the second,
// and the window comes back where it was left and as large.

#include <gtest/gtest.h>

#include <fstream>

#include "atspi_support.h"
#include "core/remembered_state.h"
#include "test_support.h"
#include "xvfb_support.h"

namespace tonbo {
namespace {

using xvfb::Geometry;

TEST(PikolaRemembers, TheRecentFilesAndTheWindowAcrossTwoRuns) {
  xvfb::Display display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  test_support::TempDir dir;
  const std::string melody = dir.Write("first song.mml", test_support::ReadFile(test_support::Example("demo.mml")));
  const std::vector<std::string> folders{"XDG_CONFIG_HOME=" + (dir / "config"), "XDG_STATE_HOME=" + (dir / "state")};
  const Geometry left{120, 90, 760, 560};  // where the first run leaves the window, and how large
  {
    xvfb::Program pikola(display, {PIKOLA_EXE, melody}, folders, dir / "");
    const std::string window = display.WaitForWindow("^PIKOLA\\[");
    ASSERT_FALSE(window.empty()) << "no window";
    // Moved and made larger, as a person would, then closed.
    display.Run("xdotool windowsize --sync " + window + " 760 560 windowmove --sync " + window + " 120 90");
    ASSERT_TRUE(xvfb::WaitFor([&] { return display.GeometryOf(window) == left; }, 10)) << "the window did not move";
    // The notice of what the part left out of the demo is answered first.
    ASSERT_NO_FATAL_FAILURE(xvfb::AnswerWithEnter(display, "^読み込みのお知らせ$"));
    ASSERT_TRUE(display.Close(window));
    ASSERT_TRUE(pikola.WaitForExit(10)) << "pikola did not close";
  }
  const RememberedState kept = ReadRememberedState(dir / "config/tonbo/pikola.conf");
  EXPECT_EQ(kept.recentFiles, std::vector<std::string>{melody});
  EXPECT_EQ(kept.openFolder + "/", dir / "");

  atspi::Session session(display);
  ASSERT_TRUE(session.ok()) << "no D-Bus session";
  std::vector<std::string> env = session.Environment();
  env.insert(env.end(), folders.begin(), folders.end());
  xvfb::Program pikola(display, {PIKOLA_EXE}, env, dir / "");
  const std::string window = display.WaitForWindow("^PIKOLA$");
  ASSERT_FALSE(window.empty()) << "no window";
  EXPECT_EQ(display.GeometryOf(window), left);
  // The File menu's recent files: the one opened, numbered.
  const std::vector<atspi::Node> tree = session.Tree("pikola", [](const std::vector<atspi::Node>& t) {
    return atspi::Find(t, "menu item", "最近使ったファイル(F)") < t.size();
  });
  const std::size_t recent = atspi::Find(tree, "menu item", "最近使ったファイル(F)");
  ASSERT_LT(recent, tree.size());
  const std::size_t menu = atspi::Find(tree, "popup menu", nullptr, recent);
  ASSERT_LT(menu, tree.size());
  std::vector<std::string> items;
  for (const atspi::Node& n : atspi::ChildrenOf(tree, menu))
    if (n.role == "menu item" && !n.name.empty()) items.push_back(n.name);
  EXPECT_EQ(items, std::vector<std::string>{"1 " + melody});
}

}  // namespace
}  // namespace tonbo
