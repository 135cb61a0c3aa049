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

// The menus of the bar as their accessible names: each title and its
// items, the texts of the menu table without the "&" of their mnemonics, a
// separator with no name, a submenu an item of the menu it is in.
struct Menu {
  std::string title;
  std::vector<atspi::Node> items;
};

std::vector<Menu> MenusOfTheTable() {
  std::vector<Menu> menus;
  std::vector<int> topLevel(MenuTable::kMaxMenus, -1);  // a menu's number -> its place in `menus`
  const std::span<const MenuRecord> table = EditorMenuTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const MenuRecord& row = table[i];
    if (row.flags == 0 && row.id == 0) break;
    std::string name;
    for (const char* c = row.text; *c; ++c)
      if (*c != '&') name += *c;
    const int number = row.flags & kMenuPopup && i + 1 < table.size() ? table[i + 1].parent : 0;
    if (row.flags & kMenuPopup && row.parent == 0) {
      topLevel[std::size_t(number)] = int(menus.size());
      menus.push_back({name, {}});
      continue;
    }
    const int into = row.parent >= 0 && row.parent < MenuTable::kMaxMenus ? topLevel[std::size_t(row.parent)] : -1;
    if (into < 0) continue;  // an item of a submenu, filled as the program runs
    const bool separator = row.flags & kMenuSeparator;
    menus[std::size_t(into)].items.push_back({0, separator ? "separator" : "menu item", separator ? "" : name, ""});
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

  const std::vector<Menu> expected = MenusOfTheTable();
  std::vector<std::string> titles;
  for (const Menu& m : expected) titles.push_back("menu item: " + m.title);
  EXPECT_EQ(RolesAndNames(atspi::ChildrenOf(tree, bar)), titles);
  // Each title holds its menu, whose items read as the table's rows.
  std::size_t title = bar;
  for (const Menu& m : expected) {
    title = atspi::Find(tree, "menu item", m.title.c_str(), title + 1);
    ASSERT_LT(title, tree.size()) << m.title;
    const std::size_t menu = atspi::Find(tree, "popup menu", nullptr, title);
    ASSERT_LT(menu, tree.size());
    EXPECT_EQ(RolesAndNames(atspi::ChildrenOf(tree, menu)), RolesAndNames(m.items)) << m.title;
  }
}

}  // namespace
}  // namespace tonbo
