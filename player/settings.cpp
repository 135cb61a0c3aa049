/*
 * Finds, reads and parses the player's INI settings. ReadPlayerSettings checks the file before
 * reading it, and ParsePlayerSettings asks for one key after another, replacing values that are
 * absent or unusable. Each lookup scans the whole text again through ProfileString, so no state is
 * kept between them and the order of keys in the file does not matter.
 */
#include "player/settings.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>

#include "core/byte_reader.h"
#include "core/command_line.h"
#include "core/file_io.h"
#include "core/user_folders.h"

namespace tonbo::rinka {
namespace {

// A settings file holds a few lines; anything larger is not one.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// Strips spaces and tabs only. The result is a view into the same text and lives no longer than
// it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts are needed because std::tolower is undefined for a negative char, which bytes above
  // 0x7F can be.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The next line of the text, without its CR or LF.
std::string_view NextLine(ByteReader& r) {
  const std::size_t start = r.pos();
  while (!r.AtEnd() && r.Peek() != '\r' && r.Peek() != '\n') r.Skip(1);
  const std::span<const uint8_t> all = r.input();
  const std::string_view line(reinterpret_cast<const char*>(all.data()) + start, r.pos() - start);
  // CR, LF and CR LF each end one line; skipping both of a pair avoids an extra empty line.
  if (r.Peek() == '\r') r.Skip(1);
  if (r.Peek() == '\n') r.Skip(1);
  return line;
}

// In range, else the fallback; no number at all counts as out of range.
int Ranged(std::span<const uint8_t> ini, std::string_view key, int lo, int hi, int missing, int outOfRange) {
  const std::optional<std::string> text = ProfileString(ini, "section", key);
  if (!text) return missing;
  const std::optional<int> n = ProfileNumber(*text);
  return n && *n >= lo && *n <= hi ? *n : outOfRange;
}

// 1 is on, any other value off.
bool Switch(std::span<const uint8_t> ini, std::string_view key, bool missing) {
  const std::optional<std::string> text = ProfileString(ini, "section", key);
  if (!text) return missing;
  // A value that is no number, such as "yes", also compares unequal to 1 and means off; `missing`
  // applies only when the key is absent.
  return ProfileNumber(*text) == 1;
}

}  // namespace

// The first matching key in the section wins. A key with nothing after its '=' gives an empty
// string, an absent key gives nothing.
std::optional<std::string> ProfileString(std::span<const uint8_t> ini, std::string_view section, std::string_view key) {
  ByteReader r(ini);
  // A file saved by an editor that marks UTF-8 starts with its byte order mark.
  if (r.LooksAt("\xEF\xBB\xBF")) r.Skip(3);
  bool inSection = false;
  while (!r.AtEnd()) {
    const std::string_view line = Trim(NextLine(r));
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // In "[section]" the bracket closes at 8, so 7 characters are taken from position 1. Without
      // a closing bracket the rest of the line is the name.
      const std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      // Only the first section of the name counts.
      if (inSection) return std::nullopt;
      inSection = SameName(name, section);
      continue;
    }
    if (!inSection) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || !SameName(Trim(line.substr(0, eq)), key)) continue;
    std::string_view value = Trim(line.substr(eq + 1));
    // The size test keeps a lone quote mark from being taken as its own pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return std::nullopt;
}

// Takes an optional sign and the digits after it and ignores what follows: "12abc" gives 12, "abc"
// gives nothing.
std::optional<int> ProfileNumber(std::string_view value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  if (i >= value.size() || !std::isdigit(static_cast<unsigned char>(value[i]))) return std::nullopt;
  long long n = 0;
  for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
    n = n * 10 + (value[i] - '0');
    // Tested after each digit, so n cannot overflow. The magnitude is what counts, so -2147483648
    // is refused as well.
    if (n > INT_MAX) return std::nullopt;
  }
  return int(negative ? -n : n);
}

PlayerSettings ParsePlayerSettings(std::span<const uint8_t> ini) {
  PlayerSettings s;
  s.Volume = Ranged(ini, "volume", 0, 127, 100, 100);
  s.Key = Ranged(ini, "key", -24, 24, 0, 0);
  s.Speed = Ranged(ini, "speed", 1, 255, 16, 16);
  // The one number whose two fallbacks differ: an absent key gives 1, while "200" or "abc" gives
  // 0.
  s.Melody = Ranged(ini, "melody", 0, 127, 1, 0);
  s.Files = Ranged(ini, "files", 1, 255, 20, 20);
  s.TxtFileAs = Ranged(ini, "txtfileas", 0, 3, 3, 3);
  s.AutoPlay = Switch(ini, "autoplay", true);
  s.AutoClose = Switch(ini, "autooff", true);
  s.LoopPlay = Switch(ini, "loop", false);
  s.SoundFont = ProfileString(ini, "section", "soundfont").value_or("");
  return s;
}

PlayerSettings ReadPlayerSettings(const std::string& path) {
  struct stat st {};
  // Only a regular file of a settings file's size is read (not a device or a FIFO).
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || std::size_t(st.st_size) > kMaxSettingsBytes) return {};
  const ReadResult read = ReadFile(path, {.regularFilesOnly = true});
  // The size is tested again on the bytes read, since the file may have grown after stat.
  if (!read.status || read.bytes.size() > kMaxSettingsBytes) return {};
  return ParsePlayerSettings(read.bytes);
}

// A file beside the program wins over the user's own. The second path is returned without testing
// that it exists; ReadPlayerSettings copes with a missing file.
std::string SettingsFilePath(const std::string& programFolder, const char* configHome, const char* home) {
  if (!programFolder.empty()) {
    const std::string beside = programFolder + "/tonbo.ini";
    if (KindOfPath(beside) == PathKind::RegularFile) return beside;
  }
  return ConfigHome(configHome, home) + "/tonbo/tonbo.ini";
}

}  // namespace tonbo::rinka
