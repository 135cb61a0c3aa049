#pragma once
// What the windows remember between runs: the editor's recently used files
// (the last eight, newest first), its window's position and size, and the
// folders its open and save dialogs start in when nothing of the document
// gives one; the player's window position and the folder of its open
// dialog. Each program keeps one small text file that only it writes:
//
//   pikola  $XDG_CONFIG_HOME/tonbo/pikola.conf  (~/.config/tonbo/pikola.conf)
//   rinka   $XDG_STATE_HOME/tonbo/rinka.state   (~/.local/state/tonbo/rinka.state)
//
// The player's settings, tonbo.ini, stay the person's: the player reads
// them and never writes there.
//
// The file is lines of "key=value", in any order:
//
//   recent=/home/me/melodies/song.mml   (repeated, newest first)
//   position=120 80
//   size=700 560
//   open-folder=/home/me/melodies
//   save-folder=/home/me/out
//
// Paths are the bytes of the file system; a byte below 0x20, 0x7F and the
// backslash are written as \xHH. Reading is forgiving, as the file may have
// been cut short or edited by hand: a line that does not parse, a value out
// of its range, a path that is not absolute and a key not known are passed
// over, and whatever else the file holds is kept. It is read through
// core/file_io as a regular file only (a FIFO in its place never blocks)
// and written under its write contract, so a failed write leaves the old
// file whole.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/file_io.h"

namespace tonbo {

inline constexpr std::size_t kRecentFileCount = 8;
// Window coordinates and sizes beyond these are taken for damage.
inline constexpr int kMaxWindowCoordinate = 100000;

struct WindowPosition {
  int x = 0;
  int y = 0;
  bool operator==(const WindowPosition&) const = default;
};

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

struct RememberedState {
  std::vector<std::string> recentFiles;  // newest first, each once, at most kRecentFileCount
  std::optional<WindowPosition> position;
  std::optional<WindowSize> size;
  std::string openFolder;  // "" when none is remembered
  std::string saveFolder;
  bool operator==(const RememberedState&) const = default;
};

// Puts `path` first among the recent files (moving it there when it is one
// already) and lets the oldest go past eight.
void AddRecentFile(RememberedState& state, const std::string& path);

std::string FormatRememberedState(const RememberedState& state);
RememberedState ParseRememberedState(std::span<const uint8_t> text);

// What the file holds; nothing remembered when it is missing or cannot be read.
RememberedState ReadRememberedState(const std::string& path);
// Writes the file, making its folder (0700) when it is missing.
IoResult WriteRememberedState(const std::string& path, const RememberedState& state);
// Reads the file afresh, applies `change` and writes it back: a second
// window of the same program that wrote in between loses nothing the
// change does not touch.
IoResult UpdateRememberedState(const std::string& path, const std::function<void(RememberedState&)>& change);

// Where each program keeps its file. The arguments are the environment's
// XDG_CONFIG_HOME or XDG_STATE_HOME, and HOME (null: unset).
std::string EditorStatePath(const char* configHome, const char* home);
std::string PlayerStatePath(const char* stateHome, const char* home);

}  // namespace tonbo
