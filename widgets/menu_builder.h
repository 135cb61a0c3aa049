#pragma once
// The menu bar of both programs, built from a static table of MenuRecord
// rows, as each program lists its menus:
//
//   constexpr MenuRecord kMenu[] = {
//       {0, kMenuPopup, 0, "ファイル(&F)"},
//       {1, kMenuString, 1, "新規作成(&N)"},
//       {1, kMenuSeparator, 0, ""},
//       {1, kMenuString, 117, "ファイルプロパティ(&R)\tCtrl+P"},
//       {0, kMenuPopup, 0, "編集(&E)"},
//       {2, kMenuString, 121, "切り取り(&T)\tCtrl+X"},
//       {0, 0, 0, ""},  // the end
//   };
//   menu_ = new MenuTable(menuBar(), kMenu, this);
//   connect(menu_, &MenuTable::commandChosen, this, &TOKIWA::Command);
//
// A row goes into menu number `parent`: 0 is the bar, a pop-up takes as its
// number the parent of the row after it (so the rows of a pop-up follow its
// title). A row with flags and id both 0 ends the table. There are at most
// 10 menus (the bar and 9 pop-ups); a row for a menu that was not made is
// left out.
//
// The bar is the window's QMenuBar: QMainWindow::menuBar(), or one the
// window places above its client area. A window that shows no menu for a
// while (the player's small view) hides the bar.
//
// Texts are UTF-8. "&" marks the mnemonic (Alt and the letter opens a menu
// of the bar; the letter chooses an item of an open menu). What follows
// "\t" is shown at the right of the item as its shortcut but registers no
// shortcut: the programs' key handling implements those keys by scan code.
//
// Items are found by their command id for the check marks and the enabling.
// A check mark is only ever set by the program (CheckItem), never by
// choosing the item: a program toggles its own state and sets the mark. An
// unchecked item shows nothing beside its text, as a menu item with no mark.
// A disabled item is greyed and sends nothing.

#include <QObject>
#include <QString>
#include <span>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace tonbo {

// The menu flags a row may carry.
constexpr unsigned kMenuString = 0x0000;     // a plain item
constexpr unsigned kMenuGrayed = 0x0001;     // starts greyed and disabled
constexpr unsigned kMenuDisabled = 0x0002;   // starts disabled
constexpr unsigned kMenuChecked = 0x0008;    // starts with a check mark
constexpr unsigned kMenuPopup = 0x0010;      // the title of a pop-up menu
constexpr unsigned kMenuSeparator = 0x0800;  // a separator line

struct MenuRecord {
  int parent;        // the menu the row goes into: 0 the bar, 1.. a pop-up
  unsigned flags;    // kMenu... flags
  int id;            // the command sent when the item is chosen; 0 for titles and separators
  const char* text;  // UTF-8
};

class MenuTable : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxMenus = 10;

  // Builds the rows of `table` (up to its end row) into `bar`.
  MenuTable(QMenuBar* bar, std::span<const MenuRecord> table, QObject* parent = nullptr);

  // Sets or clears the check mark of the item with command `id`.
  void CheckItem(int id, bool checked);
  bool IsChecked(int id) const;
  // Enables the item, or greys and disables it.
  void EnableItem(int id, bool enabled);
  bool IsEnabled(int id) const;

  // The item with command `id`, or nullptr.
  QAction* Item(int id) const;
  // Menu number `number` (1.. the pop-ups in the table's order), or nullptr;
  // a program that updates items as a menu opens connects to its
  // aboutToShow signal.
  QMenu* Menu(int number) const;
  QMenuBar* bar() const { return bar_; }

 signals:
  // An item was chosen, with its command id.
  void commandChosen(int id);

 private:
  void Add(QAction* action, int id, unsigned flags);

  QMenuBar* bar_;
  std::vector<QMenu*> menus_;  // index 0 unused: the bar
  std::vector<std::pair<int, QAction*>> items_;
};

}  // namespace tonbo
