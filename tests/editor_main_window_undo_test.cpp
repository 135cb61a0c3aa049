// Undo and redo in the main window: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z by scan
// code (so by the keys' places, whatever the layout calls them) without a
// note played, the Edit menu's two items and when they are enabled, a drag
// on the piano as one step per note, and nothing undone while playing.
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "editor/main_window.h"
#include "editor/menu_table.h"
#include "editor/score_window.h"
#include "editor_dialog_support.h"
#include "editor_fixtures.h"
#include "editor_qt_support.h"
#include "widgets/menu_builder.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using namespace editor_test;

// Evdev codes of the keys the tests press.
constexpr int kEvZ = 44, kEvX = 45, kEvC = 46, kEvY = 21, kEvCtrl = 29, kEvShift = 42, kEvRightShift = 54,
              kEvHome = 102;

struct Main : WithApp {
  Main() : w([this](int p) { sounds.push_back(p); }) {
    w.show();
    w.activateWindow();
    w.setFocus();
    QApplication::processEvents();
  }
  ScoreEditor& score() { return w.score()->editor(); }
  std::vector<int> Pitches() { return editor_test::Pitches(score()); }
  void Press(int evdev, Qt::Key key) { SendNativeKey(&w, QEvent::KeyPress, evdev, key); }
  void Release(int evdev, Qt::Key key) { SendNativeKey(&w, QEvent::KeyRelease, evdev, key); }
  // The Edit menu as it shows when it opens.
  std::pair<bool, bool> EditMenuEnabled() {
    emit w.menu()->Menu(kEditMenu)->aboutToShow();
    return {w.menu()->IsEnabled(command::kUndo), w.menu()->IsEnabled(command::kRedo)};
  }
  // An item chosen as a person does: the menu opens, then the item.
  void Choose(int id) {
    emit w.menu()->Menu(kEditMenu)->aboutToShow();
    w.menu()->Item(id)->trigger();
    QApplication::processEvents();
  }
  std::vector<int> sounds;
  TOKIWA w;
};

TEST(MainWindowUndo, CtrlZAndCtrlYByScanCodeUndoAndRedoWithoutANotePlayed) {
  Main m;
  for (auto [ev, key] : {std::pair{kEvZ, Qt::Key_Z}, {kEvX, Qt::Key_X}, {kEvC, Qt::Key_C}}) TapNativeKey(&m.w, ev, key);
  const std::vector<int> sounds = m.sounds;
  struct Case {
    const char* keys;
    std::function<void(Main&)> press;
    std::vector<int> pitches;
  } cases[] = {
      {"Ctrl+Z", [](Main& w) { TapNativeKey(&w.w, kEvZ, Qt::Key_Z); }, {84, 86}},
      {"Ctrl+Z again", [](Main& w) { TapNativeKey(&w.w, kEvZ, Qt::Key_Z); }, {84}},
      {"Ctrl+Y", [](Main& w) { TapNativeKey(&w.w, kEvY, Qt::Key_Y); }, {84, 86}},
      {"Ctrl+Shift+Z",
       [](Main& w) {
         w.Press(kEvShift, Qt::Key_Shift);
         TapNativeKey(&w.w, kEvZ, Qt::Key_Z);
         w.Release(kEvShift, Qt::Key_Shift);
       },
       {84, 86, 88}},
      {"Ctrl+Z after Shift came up", [](Main& w) { TapNativeKey(&w.w, kEvZ, Qt::Key_Z); }, {84, 86}},
      {"Ctrl with the right Shift and Z",
       [](Main& w) {
         w.Press(kEvRightShift, Qt::Key_Shift);
         TapNativeKey(&w.w, kEvZ, Qt::Key_Z);
         w.Release(kEvRightShift, Qt::Key_Shift);
       },
       {84, 86, 88}},
      // A layout that swaps the two letters: the keys count by their place.
      {"the key in Z's place named Y", [](Main& w) { TapNativeKey(&w.w, kEvZ, Qt::Key_Y, "y"); }, {84, 86}},
      {"the key in Y's place named Z", [](Main& w) { TapNativeKey(&w.w, kEvY, Qt::Key_Z, "z"); }, {84, 86, 88}},
  };
  m.Press(kEvCtrl, Qt::Key_Control);
  for (const Case& c : cases) {
    c.press(m);
    EXPECT_EQ(m.Pitches(), c.pitches) << c.keys;
  }
  m.Release(kEvCtrl, Qt::Key_Control);
  // The piano played nothing: a key coming up only silences.
  EXPECT_EQ(
      std::count_if(m.sounds.begin() + std::ptrdiff_t(sounds.size()), m.sounds.end(), [](int p) { return p != 0; }), 0);
  EXPECT_EQ(m.w.noteCounterText(), "音符数   3/ 3   ");

  // Without native scan codes, as the offscreen platform gives keys.
  QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
  QApplication::sendEvent(&m.w, &ctrl);
  TapKey(&m.w, Qt::Key_Z, {}, Qt::ControlModifier);
  EXPECT_EQ(m.Pitches(), (std::vector<int>{84, 86}));
}

TEST(MainWindowUndo, TheEditMenuUndoesAndRedoesAndEnablesWhatThereIsToDo) {
  Main m;
  ASSERT_NE(m.w.menu()->Item(command::kUndo), nullptr);
  EXPECT_FALSE(m.w.menu()->IsEnabled(command::kUndo));
  EXPECT_FALSE(m.w.menu()->IsEnabled(command::kRedo));
  EXPECT_EQ(m.EditMenuEnabled(), std::pair(false, false));

  TapNativeKey(&m.w, kEvZ, Qt::Key_Z);
  TapNativeKey(&m.w, kEvX, Qt::Key_X);
  EXPECT_EQ(m.EditMenuEnabled(), std::pair(true, false));
  m.Choose(command::kUndo);
  EXPECT_EQ(m.Pitches(), std::vector<int>{84});
  EXPECT_EQ(m.w.noteCounterText(), "音符数   1/ 1   ");
  EXPECT_EQ(m.EditMenuEnabled(), std::pair(true, true));
  m.Choose(command::kUndo);
  EXPECT_EQ(m.EditMenuEnabled(), std::pair(false, true));
  m.Choose(command::kRedo);
  m.Choose(command::kRedo);
  EXPECT_EQ(m.Pitches(), (std::vector<int>{84, 86}));
  EXPECT_EQ(m.EditMenuEnabled(), std::pair(true, false));
  EXPECT_EQ(QApplication::focusWidget(), &m.w);

  // New starts a fresh history.
  test_support::MessageBoxSeen question;
  test_support::WhenMessageBoxOpens(question, "破棄");
  m.w.Command(command::kNew);
  EXPECT_EQ(m.EditMenuEnabled(), std::pair(false, false));
  EXPECT_EQ(m.score().Undo(), Redraw::None);
}

// Each note the piano sounds on the way is entered, and is a step of its own.
TEST(MainWindowUndo, ADragOverFiveKeysIsFiveSteps) {
  Main m;
  auto mouse = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(x, 70), m.w.piano()->mapToGlobal(QPointF(x, 70)), Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(m.w.piano(), &e);
  };
  mouse(QEvent::MouseButtonPress, 10, Qt::LeftButton);
  for (int x : {42, 74, 106, 138}) mouse(QEvent::MouseMove, x, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, 138, Qt::NoButton);
  ASSERT_EQ(m.Pitches(), (std::vector<int>{72, 74, 76, 77, 79}));
  EXPECT_EQ(m.score().history().size(), 5u);
  for (std::size_t left = 4; left-- > 0;) {
    m.Choose(command::kUndo);
    EXPECT_EQ(m.Pitches().size(), left + 1);
  }
  m.Choose(command::kUndo);
  EXPECT_TRUE(m.Pitches().empty());
}

TEST(MainWindowUndo, NothingIsUndoneWhilePlayingOrWhileThePadIsHeld) {
  struct Case {
    const char* name;
    std::function<void(Main&)> start, end;
    bool redo;  // after the end: the pad's length is a new step, which leaves nothing to redo
  } cases[] = {
      {"playing", [](Main& m) { m.w.Command(command::kPlay); }, [](Main& m) { m.w.Command(command::kStop); }, true},
      {"the pad held", [](Main& m) { QTest::mousePress(m.w.client(), Qt::LeftButton, {}, QPoint(550, 100)); },
       [](Main& m) {
         QTest::mouseRelease(m.w.client(), Qt::LeftButton, {}, QPoint(550, 100));
         QApplication::processEvents();
       },
       false},
  };
  for (const Case& c : cases) {
    Main m;
    m.w.Command(command::kFirstLength);  // whole notes: nothing ends while the test looks
    TapNativeKey(&m.w, kEvZ, Qt::Key_Z);
    TapNativeKey(&m.w, kEvX, Qt::Key_X);
    m.Choose(command::kUndo);
    TapNativeKey(&m.w, kEvHome, Qt::Key_Home);
    c.start(m);
    ASSERT_NE(m.w.state().PlayState, kIdle) << c.name;
    EXPECT_EQ(m.EditMenuEnabled(), std::pair(false, false)) << c.name;
    for (int id : {command::kUndo, command::kRedo}) m.w.Command(id);
    QApplication::processEvents();
    m.Press(kEvCtrl, Qt::Key_Control);
    TapNativeKey(&m.w, kEvZ, Qt::Key_Z);
    TapNativeKey(&m.w, kEvY, Qt::Key_Y);
    m.Release(kEvCtrl, Qt::Key_Control);
    EXPECT_EQ(m.Pitches(), std::vector<int>{84}) << c.name;
    c.end(m);
    ASSERT_EQ(m.w.state().PlayState, kIdle) << c.name;
    EXPECT_EQ(m.EditMenuEnabled(), std::pair(true, c.redo)) << c.name;
  }
}

// A Shift that came up while another window had the keyboard does not turn
// the next Ctrl+Z into a redo, nor the next Ctrl+S into "MMLで新規保存".
TEST(MainWindowUndo, AShiftReleasedElsewhereDoesNotStick) {
  Main m;
  for (auto [ev, key] : {std::pair{kEvZ, Qt::Key_Z}, {kEvX, Qt::Key_X}}) TapNativeKey(&m.w, ev, key);
  m.Press(kEvShift, Qt::Key_Shift);
  ASSERT_TRUE(m.score().ShiftDown());
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  // Shift comes up there, and a letter is typed there.
  SendNativeKey(&other, QEvent::KeyRelease, kEvShift, Qt::Key_Shift);
  TapNativeKey(&other, kEvC, Qt::Key_C, "c");
  other.close();
  m.w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m.w));
  EXPECT_FALSE(m.w.state().ShiftDown);
  m.Press(kEvCtrl, Qt::Key_Control);
  TapNativeKey(&m.w, kEvZ, Qt::Key_Z);
  m.Release(kEvCtrl, Qt::Key_Control);
  EXPECT_EQ(m.Pitches(), std::vector<int>{84});
}

}  // namespace
}  // namespace tonbo
