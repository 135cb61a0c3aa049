#pragma once
// The command identifiers of the player's window: its menu items and
// buttons send them, and its keys ask for them.

namespace tonbo::rinka {

// Command identifiers (the menu's, the buttons' and the keys').
enum PlayerCommand : int {
  kCmdPlay = 11,
  kCmdStop = 12,
  kCmdPause = 13,
  kCmdOpen = 14,
  kCmdLoad = 30,
  kCmdAbout = 104,
  kCmdRepeat = 110,
  kCmdPrevious = 111,
  kCmdNext = 112,
  kCmdFirst = 115,
  kCmdShuffle = 116,
  kCmdClipboard = 162,
  kCmdAlwaysOnTop = 300,
};

}  // namespace tonbo::rinka
