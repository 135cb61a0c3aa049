/*
 * Turns a RememberedState into "key=value" text and back, and moves that text to and from a file.
 * Parsing cuts the bytes into lines and hands each key and value to TakeLine, which fills only
 * what is still unset, so the first usable position, size or folder wins. Formatting escapes paths
 * so that no value can break out of its line. An update runs read, change, format and write in
 * turn, and no state is held here between calls.
 */
#include "core/remembered_state.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/text_encoding.h"
#include "core/user_folders.h"

namespace tonbo {
namespace {

// Longer lines are no line this file holds (PATH_MAX is 4096).
constexpr std::size_t kMaxValueBytes = 4096;

constexpr std::string_view kHeader = "# What the window remembers between runs; the program rewrites this file.\n";

// A raw line feed would end the line early, and a raw backslash would be read back as the start of
// an escape. A tab goes out as \x09. The test is on the unsigned byte, so UTF-8 bytes from 0x80 up
// pass unchanged.
std::string Escaped(std::string_view path) {
  std::string out;
  for (const char c : path) {
    const auto b = uint8_t(c);
    if (b < 0x20 || b == 0x7F || c == '\\')
      AppendHexEscape(out, b);
    else
      out += c;
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// An absolute path, or nothing when the value is damaged.
std::optional<std::string> PathValue(std::string_view value) {
  std::string path;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      path += value[i];
      continue;
    }
    // An escape is exactly four characters, so three must follow the backslash. A value cut off
    // inside one is refused whole rather than shortened to some other path.
    if (i + 3 >= value.size() || value[i + 1] != 'x') return std::nullopt;
    const int high = HexDigit(value[i + 2]), low = HexDigit(value[i + 3]);
    if (high < 0 || low < 0) return std::nullopt;
    path += char(high << 4 | low);
    // The loop's own step passes the fourth character.
    i += 3;
  }
  // An escape can yield a NUL byte (\x00), which would end the path early in system calls.
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

// Two whole numbers "a b" within the bounds, or nothing.
std::optional<std::pair<int, int>> NumberPair(std::string_view value, int low, int high) {
  int a = 0, b = 0;
  const char* end = value.data() + value.size();
  auto [afterA, errA] = std::from_chars(value.data(), end, a);
  // from_chars skips no blanks, so "120 80" gives 120 and 80, while a second space between them or
  // anything after the last digit gives nothing.
  if (errA != std::errc() || afterA == end || *afterA != ' ') return std::nullopt;
  auto [afterB, errB] = std::from_chars(afterA + 1, end, b);
  if (errB != std::errc() || afterB != end) return std::nullopt;
  if (a < low || a > high || b < low || b > high) return std::nullopt;
  return std::pair{a, b};
}

// A damaged value leaves its field unset, so a later line with the same key can still fill it.
// Recent files are appended in file order, which keeps the newest first.
void TakeLine(RememberedState& state, std::string_view key, std::string_view value) {
  if (key == "recent") {
    const std::optional<std::string> path = PathValue(value);
    if (path && state.recentFiles.size() < kRecentFileCount &&
        std::find(state.recentFiles.begin(), state.recentFiles.end(), *path) == state.recentFiles.end())
      state.recentFiles.push_back(*path);
  } else if (key == "position" && !state.position) {
    if (const auto xy = NumberPair(value, -kMaxWindowCoordinate, kMaxWindowCoordinate))
      state.position = WindowPosition{xy->first, xy->second};
  } else if (key == "size" && !state.size) {
    // A size starts at 1, while a position may be negative.
    if (const auto wh = NumberPair(value, 1, kMaxWindowCoordinate)) state.size = WindowSize{wh->first, wh->second};
  } else if (key == "open-folder" && state.openFolder.empty()) {
    state.openFolder = PathValue(value).value_or("");
  } else if (key == "save-folder" && state.saveFolder.empty()) {
    state.saveFolder = PathValue(value).value_or("");
  }
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

// `path` must not refer to an element of state.recentFiles: the erase shifts the strings before
// the insert reads it.
void AddRecentFile(RememberedState& state, const std::string& path) {
  std::vector<std::string>& files = state.recentFiles;
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
  files.insert(files.begin(), path);
  // The insert can make nine entries; the resize drops the last, which is the oldest.
  if (files.size() > kRecentFileCount) files.resize(kRecentFileCount);
}

std::string FormatRememberedState(const RememberedState& state) {
  std::string text(kHeader);
  for (const std::string& path : state.recentFiles) text += "recent=" + Escaped(path) + '\n';
  if (state.position)
    text += "position=" + std::to_string(state.position->x) + ' ' + std::to_string(state.position->y) + '\n';
  if (state.size) text += "size=" + std::to_string(state.size->width) + ' ' + std::to_string(state.size->height) + '\n';
  if (!state.openFolder.empty()) text += "open-folder=" + Escaped(state.openFolder) + '\n';
  if (!state.saveFolder.empty()) text += "save-folder=" + Escaped(state.saveFolder) + '\n';
  return text;
}

RememberedState ParseRememberedState(std::span<const uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A file saved by an editor that marks UTF-8 starts with its byte order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  RememberedState state;
  while (!text.empty()) {
    // When the last line has no line feed, find gives npos and the line runs to the end of the
    // text.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The split is at the first "=", so a path may itself contain one.
    const std::size_t equals = line.find('=');
    if (line.empty() || line[0] == '#' || equals == std::string_view::npos) continue;
    const std::string_view value = line.substr(equals + 1);
    // The limit counts the value as written, with each escape as four bytes.
    if (value.size() <= kMaxValueBytes) TakeLine(state, line.substr(0, equals), value);
  }
  return state;
}

RememberedState ReadRememberedState(const std::string& path) {
  const ReadResult read = ReadFile(path, {.regularFilesOnly = true});
  return read.status ? ParseRememberedState(read.bytes) : RememberedState{};
}

IoResult WriteRememberedState(const std::string& path, const RememberedState& state) {
  // If the folder cannot be made, the error goes back before the file is touched.
  if (IoResult made = MakeUserFolder(FolderOf(path)); !made) return made;
  const std::string text = FormatRememberedState(state);
  return WriteWholeFile(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// A missing file reads as an empty state, so the first change creates it.
IoResult UpdateRememberedState(const std::string& path, const std::function<void(RememberedState&)>& change) {
  RememberedState state = ReadRememberedState(path);
  change(state);
  return WriteRememberedState(path, state);
}

std::string EditorStatePath(const char* configHome, const char* home) {
  return ConfigHome(configHome, home) + "/tonbo/pikola.conf";
}

std::string PlayerStatePath(const char* stateHome, const char* home) {
  return StateHome(stateHome, home) + "/tonbo/rinka.state";
}

}  // namespace tonbo
