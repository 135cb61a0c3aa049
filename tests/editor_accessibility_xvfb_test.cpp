// pikola as a screen reader reads it: the program on a private X server and
// a private D-Bus session with accessibility on, its accessible tree read
// back through AT-SPI; in Japanese under ja_JP, C and POSIX, in English
// under any other language.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

#include "atspi_support.h"
#include "editor/menu_table.h"
#include "test_support.h"
#include "widgets/translations.h"
#include "xvfb_support.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

// The menus of the bar as their accessible names: each title and its
// items, the texts of the menu table without the "&" of their mnemonics, a
// separator with no name, a submenu an item of the menu it is in.
struct Menu {
  std::string title;
  std::vector<atspi::Node> items;
};

// The table's texts as the interface shows them: the Japanese, or their
// English through the program's own translation.
QString Shown(const char* text, InterfaceLanguage language) {
  static int argc = 1;
  static char name[] = "editor_accessibility_xvfb_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
  InstallInterfaceLanguage(language, "pikola");
  return QCoreApplication::translate("Menu", text);
}

std::vector<Menu> MenusOfTheTable(InterfaceLanguage language = InterfaceLanguage::Japanese) {
  std::vector<Menu> menus;
  std::vector<int> topLevel(MenuTable::kMaxMenus, -1);  // a menu's number -> its place in `menus`
  const std::span<const MenuRecord> table = EditorMenuTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const MenuRecord& row = table[i];
    if (row.flags == 0 && row.id == 0) break;
    std::string name;
    for (const char c : Shown(row.text, language).toStdString())
      if (c != '&') name += c;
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

// The menu bar as the tree shows it, against the table in `language`.
void ExpectTheMenus(const std::vector<atspi::Node>& tree, InterfaceLanguage language) {
  const std::size_t frame = atspi::Find(tree, "frame", "PIKOLA");
  ASSERT_LT(frame, tree.size());
  const std::size_t bar = atspi::Find(tree, "menu bar", nullptr, frame);
  ASSERT_LT(bar, tree.size());
  const std::vector<Menu> expected = MenusOfTheTable(language);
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

// Every control has its name: a role and a name for each, in order of the
// controls' creation as far as the tree keeps it.
void ExpectTheControls(const std::vector<atspi::Node>& tree,
                       const std::vector<std::pair<std::string, std::string>>& named) {
  for (const auto& [role, name] : named)
    EXPECT_LT(atspi::Find(tree, role, name.c_str()), tree.size()) << role << ": " << name;
  // The piano's keys, by note and octave digit, lowest first.
  const bool japanese = named.front().second == "再生";
  const std::size_t piano = atspi::Find(tree, "panel", japanese ? "ピアノ鍵盤" : "Piano keyboard");
  ASSERT_LT(piano, tree.size());
  const std::vector<atspi::Node> keys = atspi::ChildrenOf(tree, piano);
  ASSERT_EQ(keys.size(), 36u);
  EXPECT_EQ(keys.front().name, japanese ? "ド1" : "C1");
  EXPECT_EQ(keys[1].name, japanese ? "ド#1" : "C#1");
  EXPECT_EQ(keys.back().name, japanese ? "シ3" : "B3");
  for (const atspi::Node& key : keys) EXPECT_EQ(key.role, "push button") << key.name;
  // No push button and no radio without a name.
  for (const atspi::Node& n : tree) {
    if (n.role == "push button" || n.role == "radio button" || n.role == "check box") {
      EXPECT_FALSE(n.name.empty()) << n.role << " without a name";
    }
  }
}

// clang-format off
const std::vector<std::pair<std::string, std::string>> kJapaneseControls = {
    {"push button", "再生"}, {"push button", "停止"}, {"push button", "半音下げる"}, {"push button", "半音上げる"},
    {"push button", "休符"}, {"push button", "タイ"}, {"check box", "4分音符"}, {"check box", "3連8分音符"},
    {"check box", "全音符"}, {"filler", "再生パッド"}, {"filler", "楽譜"}};
// clang-format on
// clang-format off
const std::vector<std::pair<std::string, std::string>> kEnglishControls = {
    {"push button", "Play"}, {"push button", "Stop"}, {"push button", "Semitone down"}, {"push button", "Semitone up"},
    {"push button", "Rest"}, {"push button", "Tie"}, {"check box", "Quarter note"}, {"check box", "Eighth-note triplet"},
    {"check box", "Whole note"}, {"filler", "Play pad"}, {"filler", "Score"}};
// clang-format on

struct OnTheBus {
  explicit OnTheBus(const std::vector<std::string>& locale) : session(display) {
    EXPECT_TRUE(display.ok()) << "Xvfb did not start";
    EXPECT_TRUE(session.ok()) << "no D-Bus session";
    std::vector<std::string> env = session.Environment();
    env.insert(env.end(), locale.begin(), locale.end());
    pikola = std::make_unique<xvfb::Program>(display, std::vector<std::string>{PIKOLA_EXE}, env, dir / "");
    window = display.WaitForWindow("^PIKOLA$");
  }
  std::vector<atspi::Node> Tree() const {
    return session.Tree("pikola", [](const std::vector<atspi::Node>& t) {
      return atspi::Find(t, "menu bar") < t.size() && atspi::Find(t, "push button") < t.size();
    });
  }
  xvfb::Display display;
  atspi::Session session;
  test_support::TempDir dir;
  std::unique_ptr<xvfb::Program> pikola;
  std::string window;
};

TEST(PikolaAccessibility, JapaneseUnderJapaneseCAndPosix) {
  for (const char* lang : {"LANG=ja_JP.UTF-8", "LANG=C", "LANG=POSIX"}) {
    SCOPED_TRACE(lang);
    OnTheBus bus({lang});
    ASSERT_FALSE(bus.window.empty()) << "no window";
    const std::vector<atspi::Node> tree = bus.Tree();
    ASSERT_FALSE(tree.empty()) << "pikola did not show itself on the accessibility bus";
    ExpectTheMenus(tree, InterfaceLanguage::Japanese);
    ExpectTheControls(tree, kJapaneseControls);
  }
}

TEST(PikolaAccessibility, EnglishUnderAnotherLanguage) {
  OnTheBus bus({"LANG=de_DE.UTF-8", "LANGUAGE=en_GB:de"});
  ASSERT_FALSE(bus.window.empty()) << "no window";
  const std::vector<atspi::Node> tree = bus.Tree();
  ASSERT_FALSE(tree.empty()) << "pikola did not show itself on the accessibility bus";
  ExpectTheMenus(tree, InterfaceLanguage::English);
  ExpectTheControls(tree, kEnglishControls);
  EXPECT_LT(atspi::Find(tree, "menu item", "Export as WAV…"), tree.size());

  // A settings dialog, a message box and the help window, in English.
  const xvfb::Display& d = bus.display;
  ASSERT_TRUE(d.Focus(bus.window));
  d.Xdo("key alt+f");
  xvfb::WaitFor([&] { return d.VisibleWindows(bus.pikola->pid()).size() > 1; }, 10);
  d.Xdo("key --delay 40 Down Down Down Down Down Down Down Down Return");
  const std::string settings = d.WaitForWindow("^MLD File Settings$");
  ASSERT_FALSE(settings.empty()) << "no i-melody settings dialog in English";
  const std::vector<atspi::Node> dialog = bus.session.Tree("pikola", [](const std::vector<atspi::Node>& t) {
    return atspi::Find(t, "dialog", "MLD File Settings") < t.size();
  });
  for (const char* label : {"Title", "Tempo", "Key", "Key range", "(valid keys 56–107)"})
    EXPECT_LT(atspi::Find(dialog, "label", label), dialog.size()) << label;
  EXPECT_LT(atspi::Find(dialog, "check box", "Copy-protected (no transfer)"), dialog.size());
  d.Focus(settings);
  d.Xdo("key Escape");
  xvfb::WaitFor([&] { return !d.IsVisible(settings); }, 10);

  ASSERT_TRUE(d.Focus(bus.window));
  d.Xdo("key ctrl+p");
  const std::string box = d.WaitForWindow("^File Properties$");
  EXPECT_FALSE(box.empty()) << "no File Properties box in English";
  if (!box.empty()) {
    d.Focus(box);
    d.Xdo("key Return");
    xvfb::WaitFor([&] { return !d.IsVisible(box); }, 10);
  }
  ASSERT_TRUE(d.Focus(bus.window));
  d.Xdo("key F1");
  EXPECT_FALSE(d.WaitForWindow("^PIKOLA Help$").empty()) << "no help window in English";
}

}  // namespace
}  // namespace tonbo
