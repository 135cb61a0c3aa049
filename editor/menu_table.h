#pragma once
// The editor's menu bar, as a table of MenuRecord rows (the shortcuts
// written after "\t" are the key handling's, not the menu's). Menu 1 is
// the File menu, 2 its recent files, 3 the Edit menu, 4 Help.

#include <span>

#include "editor/commands.h"
#include "widgets/menu_builder.h"

namespace tonbo::pikola {

inline constexpr int kFileMenu = 1;
inline constexpr int kRecentFilesMenu = 2;
inline constexpr int kEditMenu = 3;

std::span<const MenuRecord> EditorMenuTable();

}  // namespace tonbo::pikola
