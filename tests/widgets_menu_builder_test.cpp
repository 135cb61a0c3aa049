// The menu bar built from a MenuRecord table: menus and their items in the
// table's order, texts, separators, check marks, enabling, and the command
// id of a chosen item.

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "tests/widgets_support.h"
#include "widgets/menu_builder.h"

namespace tonbo {
namespace {

using widgets_test::App;

// The shape of a menu as a person reads it: "-" a separator, "[x] " a
// checked item, "(off) " a disabled one, "> " a pop-up title.
std::vector<std::string> Items(const QWidget* menu) {
  std::vector<std::string> out;
  // actions() belongs to QWidget, so the same function reads the menu bar and a pop-up, both in
  // the order shown.
  for (const QAction* a : menu->actions()) {
    // A separator is done here, before marks and text are looked at, and always gives just "-".
    if (a->isSeparator()) {
      out.push_back("-");
      continue;
    }
    std::string line;
    // The prefixes come in a fixed order, so a checked and disabled item reads "[x] (off) text";
    // expected lines must keep to it.
    if (a->menu()) line += "> ";
    if (a->isChecked()) line += "[x] ";
    if (!a->isEnabled()) line += "(off) ";
    // The text goes in unchanged, with the & of the mnemonic and the tab before the shortcut text.
    out.push_back(line + a->text().toStdString());
  }
  return out;
}

using Lines = std::vector<std::string>;

// Part of the editor's table.
constexpr MenuRecord kEditorMenu[] = {
    {0, kMenuPopup, 0, "ファイル(&F)"},
    {1, kMenuString, 1, "新規作成(&N)"},
    {1, kMenuString, 3, "開く(&O)"},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, 130, "擬似和音化して読込む"},
    {1, kMenuString, 117, "ファイルプロパティ(&R)\tCtrl+P"},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, 116, "繰り返し演奏(&L)"},
    {1, kMenuString, 2, "終了(&X)"},
    {0, kMenuPopup, 0, "編集(&E)"},
    {2, kMenuString, 121, "切り取り(&T)\tCtrl+X"},
    {2, kMenuString, 122, "コピー(&C)\tCtrl+C"},
    {0, kMenuPopup, 0, "ヘルプ(&H)"},
    {3, kMenuString, 132, "目次(&C)"},
    {3, kMenuSeparator, 0, ""},
    {3, kMenuString, 4, "このプログラムについて(&A)"},
    {0, 0, 0, ""},
    {1, kMenuString, 999, "after the end"},
};

// Members are made in the order they are declared: app before window, because Qt wants the
// application before any widget. The table is built in the constructor body, when the window's
// menu bar can be had.
struct Built {
  explicit Built(std::span<const MenuRecord> table) { table_ = new MenuTable(window.menuBar(), table, &window); }
  QApplication& app = App();
  QMainWindow window;
  MenuTable* table_;
};

TEST(MenuBuilder, BuildsTheMenusAndItemsInTheTablesOrder) {
  Built b(kEditorMenu);
  // The menu bar holds the pop-up rows numbered 0, each marked "> " because it has a menu of its
  // own.
  EXPECT_EQ(Items(b.window.menuBar()), (Lines{"> ファイル(&F)", "> 編集(&E)", "> ヘルプ(&H)"}));
  EXPECT_EQ(Items(b.table_->Menu(1)), (Lines{"新規作成(&N)", "開く(&O)", "-", "擬似和音化して読込む",
                                             "ファイルプロパティ(&R)\tCtrl+P", "-", "繰り返し演奏(&L)", "終了(&X)"}));
  EXPECT_EQ(Items(b.table_->Menu(2)), (Lines{"切り取り(&T)\tCtrl+X", "コピー(&C)\tCtrl+C"}));
  EXPECT_EQ(Items(b.table_->Menu(3)), (Lines{"目次(&C)", "-", "このプログラムについて(&A)"}));
  // The row with id 999 stands behind the all-zero row, which ends the table.
  EXPECT_EQ(b.table_->Item(999), nullptr) << "nothing after the end row";
  EXPECT_EQ(b.table_->Menu(4), nullptr);
}

TEST(MenuBuilder, APopupTakesTheNumberOfTheRowAfterIt) {
  // Rows of a pop-up may come back later, after another menu.
  // clang-format off
  constexpr MenuRecord table[] = {
      {0, kMenuPopup, 0, "A"},   {5, kMenuString, 10, "a1"}, {0, kMenuPopup, 0, "B"},
      {7, kMenuString, 20, "b1"}, {7, kMenuPopup, 0, "B sub"}, {2, kMenuString, 30, "sub1"},
      {5, kMenuString, 11, "a2"}, {0, 0, 0, nullptr},
  };
  // clang-format on
  Built b(table);
  // "A" is followed by a row numbered 5, so its menu is 5. "a2" lands there too, although the rows
  // of menus 7 and 2 stand between it and "a1".
  EXPECT_EQ(Items(b.table_->Menu(5)), (Lines{"a1", "a2"}));
  // "B sub" is an item of menu 7 and a pop-up in one; the row after it makes its own menu number
  // 2.
  EXPECT_EQ(Items(b.table_->Menu(7)), (Lines{"b1", "> B sub"}));
  EXPECT_EQ(Items(b.table_->Menu(2)), (Lines{"sub1"}));
}

TEST(MenuBuilder, ChoosingAnItemSendsItsIdAndLeavesItsMark) {
  Built b(kEditorMenu);
  QSignalSpy chosen(b.table_, &MenuTable::commandChosen);
  // Ids from all three menus, so one signal has to serve the whole table.
  const int ids[] = {1, 116, 121, 4};
  for (int id : ids) b.table_->Item(id)->trigger();
  // ASSERT, since the loop below reads four entries.
  ASSERT_EQ(chosen.count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(chosen.at(i).at(0).toInt(), ids[i]);

  // The program sets the mark; choosing the item again does not clear it.
  b.table_->CheckItem(116, true);
  // Triggering a checkable QAction normally flips its mark, which is what must not show here.
  b.table_->Item(116)->trigger();
  EXPECT_TRUE(b.table_->IsChecked(116));
  EXPECT_EQ(chosen.count(), 5);
}

TEST(MenuBuilder, CheckMarksAndEnablingByCommandId) {
  Built b(kEditorMenu);
  b.table_->CheckItem(130, true);
  // Set and taken away again, to see that nothing of the mark is left, not even the box.
  b.table_->CheckItem(116, true);
  b.table_->CheckItem(116, false);
  b.table_->EnableItem(3, false);
  b.table_->EnableItem(2, false);
  b.table_->EnableItem(2, true);
  b.table_->CheckItem(12345, true);  // no such item: nothing happens
  EXPECT_EQ(Items(b.table_->Menu(1)), (Lines{"新規作成(&N)", "(off) 開く(&O)", "-", "[x] 擬似和音化して読込む",
                                             "ファイルプロパティ(&R)\tCtrl+P", "-", "繰り返し演奏(&L)", "終了(&X)"}));
  EXPECT_TRUE(b.table_->IsChecked(130));
  EXPECT_FALSE(b.table_->IsChecked(116));
  EXPECT_FALSE(b.table_->Item(116)->isCheckable()) << "an unchecked item shows no empty box";
  EXPECT_FALSE(b.table_->IsEnabled(3));
  EXPECT_TRUE(b.table_->IsEnabled(2));

  QSignalSpy chosen(b.table_, &MenuTable::commandChosen);
  // Triggered by code, without the mouse, and still no command may come.
  b.table_->Item(3)->trigger();
  EXPECT_EQ(chosen.count(), 0) << "a disabled item sends nothing";
}

TEST(MenuBuilder, FlagsOfARowSetTheStartingState) {
  constexpr MenuRecord table[] = {
      {0, kMenuPopup, 0, "M"},
      {1, kMenuChecked, 1, "checked"},
      {1, kMenuGrayed, 2, "grayed"},
      {1, kMenuString, 3, "plain"},
      {0, 0, 0, ""},
  };
  Built b(table);
  // The third row carries neither flag and has to come out enabled and without a mark.
  EXPECT_EQ(Items(b.table_->Menu(1)), (Lines{"[x] checked", "(off) grayed", "plain"}));
}

TEST(MenuBuilder, ShortcutTextsRegisterNoShortcut) {
  Built b(kEditorMenu);
  b.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.window));
  QSignalSpy chosen(b.table_, &MenuTable::commandChosen);
  // Ctrl+X and Ctrl+P are both named in item texts of this table, behind the tab.
  QTest::keyClick(&b.window, Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(&b.window, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(chosen.count(), 0);
  EXPECT_TRUE(b.table_->Item(121)->shortcut().isEmpty());
}

TEST(MenuBuilder, AltAndTheMnemonicOpensItsMenu) {
  Built b(kEditorMenu);
  b.window.show();
  b.window.activateWindow();
  // Keys for a mnemonic count only in the active window, so the test stops here if the window does
  // not become active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&b.window));
  // E is the letter after the & in the title of menu 2.
  QTest::keyClick(&b.window, Qt::Key_E, Qt::AltModifier);
  // The menu may open a little later than the key, so it is waited for, at most 2 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return b.table_->Menu(2)->isVisible(); }, 2000));
  // An open pop-up takes the mouse and keyboard for itself, so it is closed before the window
  // goes.
  b.table_->Menu(2)->close();
}

}  // namespace
}  // namespace tonbo
