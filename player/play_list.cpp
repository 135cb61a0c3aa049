/*
 * Gathers melody paths into one flat list of limited length. Add sorts a path by what it is: a
 * melody is stored, a play list goes line by line through AddLine, a folder through ScanFolder,
 * and anything else that exists waits in passedOver_ until TakePassedOver. Lines and folder items
 * are stored only if they are melodies, so neither nested play lists nor subfolders are followed.
 */
#include "player/play_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "core/byte_reader.h"
#include "core/command_line.h"
#include "core/file_io.h"
#include "core/file_uri.h"
#include "core/format_table.h"
#include "core/text_encoding.h"

namespace tonbo::rinka {
namespace {

bool IsLineBreakOrSpace(int c) { return c == '\r' || c == '\n' || c == ' '; }

// What a play list written elsewhere starts with: the UTF-8 byte order mark.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// "/a/b.m3u" gives "/a", "/b.m3u" gives "/", and a bare "b.m3u" gives an empty folder, which
// Joined leaves out.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Lets a unique_ptr close the folder on every way out of ScanFolder.
struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// True when something (a file or a folder) is at `path`.
bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// The line itself stays first, and empty or repeated readings are dropped, so no path is tried
// twice. A line "a\b.mid" gives itself and then "a/b.mid".
std::vector<std::string> PlayListLineReadings(const std::string& line) {
  std::vector<std::string> readings{line};
  const auto add = [&readings](std::string reading) {
    if (!reading.empty() && std::find(readings.begin(), readings.end(), reading) == readings.end())
      readings.push_back(std::move(reading));
  };
  // CP932 first: its second bytes may be backslashes, which only the
  // decoded text tells from the separators.
  std::string text = line;
  if (std::string decoded; !IsValidUtf8(line) && StrictCp932ToUtf8(line, decoded)) {
    text = decoded;
    add(decoded);
  }
  // Text that is still not UTF-8 here failed to decode; its backslash bytes may be halves of
  // characters, so they are left alone.
  if (IsValidUtf8(text) && text.find('\\') != std::string::npos) {
    std::replace(text.begin(), text.end(), '\\', '/');
    add(text);
  }
  add(FileUriPath(line));
  return readings;
}

// The converter is kept by reference and must outlive the list.
PlayList::PlayList(const Converter& types, int max) : types_(types), max_(max) {}

void PlayList::Assign(std::vector<std::string> entries) {
  entries_ = std::move(entries);
  if (Count() > max_) entries_.resize(std::size_t(max_));
}

// A full list or an overlong path drops the entry silently.
void PlayList::Append(const std::string& path) {
  if (!Full() && path.size() <= kMaxPathBytes) entries_.push_back(path);
}

// Both indices must be below Count(); they are not checked.
void PlayList::Swap(int i, int j) { std::swap(entries_[std::size_t(i)], entries_[std::size_t(j)]); }

std::vector<std::string> PlayList::TakePassedOver() { return std::exchange(passedOver_, {}); }

// An existing regular file whose type is a melody.
bool PlayList::IsMelody(const std::string& path) const {
  return KindOfPath(path) == PathKind::RegularFile && IsFormatSource(types_.SourceTypeFromName(path));
}

void PlayList::Add(const std::string& path) {
  if (Full() || path.size() > kMaxPathBytes) return;
  switch (KindOfPath(path)) {
    // A missing path is dropped without being noted in passedOver_.
    case PathKind::Missing: return;
    case PathKind::Folder: return ScanFolder(path);
    case PathKind::Other: passedOver_.push_back(path); return;
    case PathKind::RegularFile: break;
  }
  const int type = types_.SourceTypeFromName(path);
  if (IsFormatSource(type))
    entries_.push_back(path);
  else if (type == kSourcePlayList)
    ReadPlayListFile(path);
  else
    passedOver_.push_back(path);
}

void PlayList::AddAll(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (Full()) break;
    Add(path);
  }
}

void PlayList::AddLine(const std::string& line, const std::string& folder) {
  // For a list in /m, the line "b.mid" is tried as "b.mid" in the working folder, then as
  // "/m/b.mid", before the next reading has its turn.
  for (const std::string& reading : PlayListLineReadings(line)) {
    if (reading.size() > kMaxPathBytes) continue;
    std::string path = reading;
    // The usual play list names its melodies relative to itself.
    if (!PathExists(path) && path[0] != '/' && !folder.empty()) path = Joined(folder, reading);
    if (path.size() > kMaxPathBytes || !PathExists(path)) continue;
    // Something that exists but is no melody still ends the search, and is not noted in
    // passedOver_.
    if (IsMelody(path)) entries_.push_back(path);
    return;  // named something: no other reading is tried
  }
}

void PlayList::ReadPlayListFile(const std::string& path) {
  const ReadResult text = ReadFile(path, {.regularFilesOnly = true});
  if (!text.status) return;
  const std::string folder = FolderOf(path);
  ByteReader r(text.bytes);
  if (r.LooksAt(kByteOrderMark)) r.Skip(kByteOrderMark.size());
  while (!Full()) {
    while (IsLineBreakOrSpace(r.Peek())) r.Skip(1);
    // Line breaks and leading spaces are gone by now, so AddLine never gets an empty line.
    // Trailing spaces stay part of the path.
    if (r.AtEnd()) break;
    const std::size_t start = r.pos();
    while (!r.AtEnd() && r.Peek() != '\r' && r.Peek() != '\n') r.Skip(1);
    const std::span<const uint8_t> bytes = r.input().subspan(start, r.pos() - start);
    // The reader already stands at the line's end, so going on takes up the next line.
    if (bytes.size() > kMaxPathBytes) continue;
    AddLine(std::string(bytes.begin(), bytes.end()), folder);
  }
}

void PlayList::ScanFolder(const std::string& folder) {
  // Only as many names as there is room for are kept: the first ones in
  // byte order, however large the folder.
  const std::size_t room = std::size_t(max_ - std::min(max_, Count()));
  // With no room, names.back() below would be called on an empty vector.
  if (room == 0) return;
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return;
  std::vector<std::string> names;
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    // A name that sorts after all those kept cannot get in, so it is turned away before its file
    // is looked at.
    if (names.size() == room && !(name < names.back())) continue;
    const std::string path = Joined(folder, name);
    if (path.size() > kMaxPathBytes || !IsMelody(path)) continue;
    // Insertion keeps the names sorted, and the largest falls out when there is one too many: with
    // room for 2, "a" and "c" kept, "b" pushes out "c".
    names.insert(std::upper_bound(names.begin(), names.end(), name), name);
    if (names.size() > room) names.pop_back();
  }
  for (const std::string& name : names) entries_.push_back(Joined(folder, name));
}

void PlayList::AddQuotedPath(const std::string& path) {
  // Unlike Add, this notes nothing as passed over, and a regular file of unknown type is stored.
  if (path.size() > kMaxPathBytes || KindOfPath(path) != PathKind::RegularFile) return;
  if (types_.SourceTypeFromName(path) == kSourcePlayList)
    ReadPlayListFile(path);
  else
    Append(path);
}

}  // namespace tonbo::rinka
