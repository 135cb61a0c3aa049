// pikola as a screen reader reads it: the program on a private X server and
// a private D-Bus session with accessibility on, its accessible tree read
// back through AT-SPI.

#include <gtest/gtest.h>

#include "atspi_support.h"
#include "editor/menu_table.h"
#include "test_support.h"
#include "xvfb_support.h"

namespace tonbo {
namespace {

// The items of each menu of the bar as their accessible names: the texts
// of the menu table without the "&" of their mnemonics, a separator with
// no name.
std::vector<std::vector<atspi::Node>> MenusOfTheTable() {
  std::vector<std::vector<atspi::Node>> menus(1);  // [0]: the bar's titles
  for (const MenuRecord& row : EditorMenuTable()) {
    if (row.flags == 0 && row.id == 0) break;
    std::string name;
    for (const char* c = row.text; *c; ++c)
      if (*c != '&') name += *c;
    if (row.flags & kMenuPopup) {
      menus.front().push_back({0, "menu item", name, ""});
      menus.emplace_back();
    } else if (row.parent >= 1 && std::size_t(row.parent) < menus.size()) {
      const bool separator = row.flags & kMenuSeparator;
      menus[std::size_t(row.parent)].push_back({0, separator ? "separator" : "menu item", separator ? "" : name, ""});
    }
  }
  return menus;
}

std::vector<std::string> RolesAndNames(const std::vector<atspi::Node>& nodes) {
  std::vector<std::string> out;
  for (const atspi::Node& n : nodes) out.push_back(n.role + ": " + n.name);
  return out;
}

TEST(PikolaAccessibility, TheMenuBarReadsAsTheMenuTable) {
  xvfb::Display display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  atspi::Session session(display);
  ASSERT_TRUE(session.ok()) << "no D-Bus session";
  test_support::TempDir dir;
  xvfb::Program pikola(display, {PIKOLA_EXE}, session.Environment(), dir / "");
  ASSERT_FALSE(display.WaitForWindow("^PIKOLA$").empty()) << "no window";

  const std::vector<atspi::Node> tree = session.Tree("pikola", [](const std::vector<atspi::Node>& t) {
    return atspi::Find(t, "menu bar") < t.size();
  });
  ASSERT_FALSE(tree.empty()) << "pikola did not show itself on the accessibility bus";
  const std::size_t frame = atspi::Find(tree, "frame", "PIKOLA");
  ASSERT_LT(frame, tree.size());
  const std::size_t bar = atspi::Find(tree, "menu bar", nullptr, frame);
  ASSERT_LT(bar, tree.size());

  const std::vector<std::vector<atspi::Node>> expected = MenusOfTheTable();
  EXPECT_EQ(RolesAndNames(atspi::ChildrenOf(tree, bar)), RolesAndNames(expected[0]));
  // Each title holds its menu, whose items read as the table's rows.
  std::size_t title = bar;
  for (std::size_t m = 1; m < expected.size(); ++m) {
    title = atspi::Find(tree, "menu item", expected[0][m - 1].name.c_str(), title + 1);
    ASSERT_LT(title, tree.size()) << expected[0][m - 1].name;
    const std::size_t menu = atspi::Find(tree, "popup menu", nullptr, title);
    ASSERT_LT(menu, tree.size());
    EXPECT_EQ(RolesAndNames(atspi::ChildrenOf(tree, menu)), RolesAndNames(expected[m])) << expected[0][m - 1].name;
  }
}

}  // namespace
}  // namespace tonbo
