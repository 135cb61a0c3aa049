// rinka as a screen reader reads it: its menu and every control named, in
// Japanese under a C locale and in English under another language; the
// About box (F1) in English.

#include <gtest/gtest.h>

#include <memory>

#include "atspi_support.h"
#include "test_support.h"
#include "xvfb_support.h"

namespace tonbo {
namespace {

using Names = std::vector<std::string>;

// The nodes' accessible names in order, each separator written as "-", so that the grouping of a
// menu is compared along with its words.
Names NamesOf(const std::vector<atspi::Node>& nodes) {
  Names names;
  for (const atspi::Node& n : nodes) names.push_back(n.role == "separator" ? "-" : n.name);
  return names;
}

// rinka on a private X server and D-Bus session, under a locale.
struct RinkaOnTheBus {
  explicit RinkaOnTheBus(const char* locale) : session(display) {
    EXPECT_TRUE(display.ok()) << "Xvfb did not start";
    EXPECT_TRUE(session.ok()) << "no D-Bus session";
    std::vector<std::string> env = session.Environment();
    // The locale goes in as one NAME=value string behind the session's own variables, so each
    // instance starts the program under exactly one test locale.
    env.push_back(locale);
    rinka = std::make_unique<xvfb::Program>(display, std::vector<std::string>{RINKA_EXE}, env, dir / "");
    window = display.WaitForWindow("RINKA$");
  }
  // The order of these members matters. The session's constructor takes the display, so the
  // display must exist first; destruction runs backwards, so the program goes before its folder,
  // session and display.
  xvfb::Display display;
  atspi::Session session;
  test_support::TempDir dir;
  std::unique_ptr<xvfb::Program> rinka;
  std::string window;
};

struct Expected {
  const char* lang;
  std::string title;
  Names items;
  Names controls;  // push buttons
  Names others;    // the position bar and the time display, by name
};

TEST(RinkaAccessibility, TheMenuAndEveryControlInTheInterfacesLanguage) {
  const Expected cases[] = {
      {"LANG=C",
       "メニュー(M)",
       {"ファイルを開く(O)\tCtrl+O", "-", "再生(P)\tSpace", "停止(S)\tPeriod", "-", "繰り返し演奏(L)",
        "常に手前に表示(W)", "-", "前曲移動(B)\tCtrl+B", "次曲移動(N)\tCtrl+N", "先頭曲移動(T)\tCtrl+T", "-",
        "曲順シャッフル", "-", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ再生(V)\tCtrl+V", "-", "このプログラムについて(A)\tF1"},
       {"再生", "停止", "一時停止", "ファイルを開く", "前の曲", "次の曲"},
       {"再生位置", "時間"}},
      {"LANG=en_US.UTF-8",
       "Menu",
       {"Open File…\tCtrl+O", "-", "Play\tSpace", "Stop\tPeriod", "-", "Repeat Play", "Always on Top", "-",
        "Back to the Previous Melody\tCtrl+B", "Next Melody\tCtrl+N", "First Melody\tCtrl+T", "-", "Shuffle the Order",
        "-", "Play the Clipboard (V)\tCtrl+V", "-", "About This Program\tF1"},
       {"Play", "Stop", "Pause", "Open file", "Previous melody", "Next melody"},
       {"Position", "Time"}},
  };
  // Each case has its own server, session and program, because the locale reaches rinka only
  // through the environment it starts with.
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.lang);
    RinkaOnTheBus bus(c.lang);
    ASSERT_FALSE(bus.window.empty()) << "no window";
    // Both roles are asked for because the checks below need both; Find reports a miss with an
    // index not below the size.
    const std::vector<atspi::Node> tree = bus.session.Tree("rinka", [](const std::vector<atspi::Node>& t) {
      return atspi::Find(t, "menu bar") < t.size() && atspi::Find(t, "push button") < t.size();
    });
    ASSERT_FALSE(tree.empty()) << "rinka did not show itself on the accessibility bus";
    const std::size_t bar = atspi::Find(tree, "menu bar");
    ASSERT_LT(bar, tree.size());
    EXPECT_EQ(NamesOf(atspi::ChildrenOf(tree, bar)), Names{c.title});
    const std::size_t menu = atspi::Find(tree, "popup menu", nullptr, bar);
    ASSERT_LT(menu, tree.size());
    EXPECT_EQ(NamesOf(atspi::ChildrenOf(tree, menu)), c.items);
    // Buttons are compared as a whole list, so a missing, extra or reordered one fails. The other
    // controls need only appear somewhere by name, whatever their role.
    Names buttons;
    for (const atspi::Node& n : tree)
      if (n.role == "push button") buttons.push_back(n.name);
    EXPECT_EQ(buttons, c.controls);
    for (const std::string& name : c.others) {
      bool found = false;
      for (const atspi::Node& n : tree) found = found || n.name == name;
      EXPECT_TRUE(found) << name;
    }
  }
}

TEST(RinkaAccessibility, TheAboutBoxInEnglish) {
  // French has no case in the table above, so it shows what a language other than Japanese or
  // English gets.
  RinkaOnTheBus bus("LANG=fr_FR.UTF-8");
  ASSERT_FALSE(bus.window.empty()) << "no window";
  // The key press goes to the window with the focus, so the focus must be set before F1 is sent.
  ASSERT_TRUE(bus.display.Focus(bus.window));
  bus.display.Xdo("key F1");
  const std::vector<atspi::Node> tree = bus.session.Tree("rinka", [](const std::vector<atspi::Node>& t) {
    for (const atspi::Node& n : t)
      if (n.name.find("Ring melody player") != std::string::npos) return true;
    return false;
  });
  // The phrase is looked for again in the returned tree, so a missing box fails here with its own
  // message.
  bool said = false;
  for (const atspi::Node& n : tree) said = said || n.name.find("Ring melody player") != std::string::npos;
  EXPECT_TRUE(said) << "no About box in English";
}

}  // namespace
}  // namespace tonbo
