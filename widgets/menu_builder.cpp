#include "widgets/menu_builder.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace tonbo {

MenuTable::MenuTable(QMenuBar* bar, std::span<const MenuRecord> table, QObject* parent)
    : QObject(parent), bar_(bar), menus_(kMaxMenus, nullptr) {
  for (size_t i = 0; i < table.size(); ++i) {
    const MenuRecord& row = table[i];
    if (row.flags == 0 && row.id == 0) break;
    if (row.parent < 0 || row.parent >= kMaxMenus || (row.parent > 0 && !menus_[size_t(row.parent)])) continue;
    QMenu* into = row.parent == 0 ? nullptr : menus_[size_t(row.parent)];
    // In the interface's language: the table's texts are the Japanese source texts.
    const QString text = row.text && *row.text ? QCoreApplication::translate("Menu", row.text) : QString();

    if (row.flags & kMenuPopup) {
      QMenu* menu = into ? into->addMenu(text) : bar_->addMenu(text);
      // The pop-up's number is the parent of the row after it.
      const int number = i + 1 < table.size() ? table[i + 1].parent : 0;
      if (number > 0 && number < kMaxMenus) menus_[size_t(number)] = menu;
    } else if (row.flags & kMenuSeparator) {
      if (into)
        into->addSeparator();
      else
        bar_->addSeparator();
    } else {
      Add(into ? into->addAction(text) : bar_->addAction(text), row.id, row.flags);
    }
  }
}

void MenuTable::Add(QAction* action, int id, unsigned flags) {
  action->setMenuRole(QAction::NoRole);
  if (flags & kMenuChecked) {
    action->setCheckable(true);
    action->setChecked(true);
  }
  if (flags & (kMenuGrayed | kMenuDisabled)) action->setEnabled(false);
  connect(action, &QAction::triggered, this, [this, action, id] {
    // Choosing a check item does not move its mark; the program does.
    if (action->isCheckable()) action->setChecked(!action->isChecked());
    emit commandChosen(id);
  });
  items_.emplace_back(id, action);
}

QAction* MenuTable::Item(int id) const {
  for (const auto& [itemId, action] : items_)
    if (itemId == id) return action;
  return nullptr;
}

QMenu* MenuTable::Menu(int number) const { return number > 0 && number < kMaxMenus ? menus_[size_t(number)] : nullptr; }

void MenuTable::CheckItem(int id, bool checked) {
  // An unchecked item is not checkable at all, so that it shows no empty
  // box beside its text: a menu item has a mark or nothing.
  if (QAction* action = Item(id)) {
    action->setCheckable(checked);
    action->setChecked(checked);
  }
}

bool MenuTable::IsChecked(int id) const {
  const QAction* action = Item(id);
  return action && action->isChecked();
}

void MenuTable::EnableItem(int id, bool enabled) {
  if (QAction* action = Item(id)) action->setEnabled(enabled);
}

bool MenuTable::IsEnabled(int id) const {
  const QAction* action = Item(id);
  return action && action->isEnabled();
}

}  // namespace tonbo
