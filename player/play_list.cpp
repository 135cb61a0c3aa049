/*
 * Collects melody paths from single files, play lists, folders and command lines into one list of
 * limited length. Add sorts a path by its detected type and either stores it or passes it to
 * ReadPlayListFile or ScanFolder. Those two store melodies alone, so a play list or folder found
 * inside another is not opened and the reading cannot recurse. The ways of adding respect the same
 * limits on count and path length, and what does not fit is dropped silently.
 */
#include "player/play_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "core/byte_reader.h"
#include "core/command_line.h"
#include "core/file_io.h"
#include "core/format_table.h"

namespace tonbo {
namespace {

bool IsLineBreakOrSpace(int c) { return c == '\r' || c == '\n' || c == ' '; }

// "/a.m3u" gives "/", "x/a.m3u" gives "x", and a bare name gives an empty string, which Joined
// takes as no folder.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Lets a unique_ptr close the folder on whichever way ScanFolder returns.
struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

PlayList::PlayList(const Converter& types, int max) : types_(types), max_(max) {}

void PlayList::Assign(std::vector<std::string> entries) {
  entries_ = std::move(entries);
  // Entries past the limit are cut from the end.
  if (Count() > max_) entries_.resize(std::size_t(max_));
}

void PlayList::Append(const std::string& path) {
  if (!Full() && path.size() <= kMaxPathBytes) entries_.push_back(path);
}

void PlayList::Swap(int i, int j) { std::swap(entries_[std::size_t(i)], entries_[std::size_t(j)]); }

// An existing file (not a folder) whose type is a melody.
bool PlayList::IsMelody(const std::string& path) const {
  return !IsFolderOrMissing(path) && types_.SourceTypeFromPath(path) >= 1;
}

void PlayList::Add(const std::string& path) {
  if (Full() || path.size() > kMaxPathBytes) return;
  const int type = types_.SourceTypeFromPath(path);
  if (type >= 1)
    entries_.push_back(path);
  else if (type == kSourcePlayList)
    ReadPlayListFile(path);
  else if (type == kSourceFolder)
    ScanFolder(path);
}

void PlayList::ReadPlayListFile(const std::string& path) {
  const std::optional<std::vector<uint8_t>> text = ReadWholeFile(path);
  if (!text) return;
  const std::string folder = FolderOf(path);
  ByteReader r(*text);
  while (!Full()) {
    while (IsLineBreakOrSpace(r.Peek())) r.Skip(1);
    if (r.AtEnd()) break;
    const std::size_t start = r.pos();
    while (!r.AtEnd() && r.Peek() != '\r' && r.Peek() != '\n') r.Skip(1);
    const std::span<const uint8_t> bytes = r.input().subspan(start, r.pos() - start);
    // The reader already stands at the end of this line, so going on takes up the next one.
    if (bytes.size() > kMaxPathBytes) continue;
    // Holds at least one character, since breaks and spaces were skipped before it; line[0] below
    // relies on that. Spaces at the end of a line stay part of the path.
    const std::string line(bytes.begin(), bytes.end());
    if (IsMelody(line)) {
      entries_.push_back(line);
    } else if (line[0] != '/' && !folder.empty() && !PathExists(line)) {
      // The usual play list names its melodies relative to itself.
      const std::string beside = Joined(folder, line);
      if (beside.size() <= kMaxPathBytes && IsMelody(beside)) entries_.push_back(beside);
    }
  }
}

void PlayList::ScanFolder(const std::string& folder) {
  // Only as many names as there is room for are kept: the first ones in
  // byte order, however large the folder.
  const std::size_t room = std::size_t(max_ - std::min(max_, Count()));
  // With no room, names.back() below would be called on an empty list.
  if (room == 0) return;
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return;
  std::vector<std::string> names;
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    // The names are kept sorted, so once the list is full a name not below the last cannot get in
    // and is passed over before its file is examined. With room for two and a.mid and c.mid kept,
    // b.mid goes in and c.mid drops out.
    if (names.size() == room && !(name < names.back())) continue;
    const std::string path = Joined(folder, name);
    if (path.size() > kMaxPathBytes || !IsMelody(path)) continue;
    names.insert(std::upper_bound(names.begin(), names.end(), name), name);
    if (names.size() > room) names.pop_back();
  }
  for (const std::string& name : names) entries_.push_back(Joined(folder, name));
}

// Unlike Add, this stores an existing file even when its type is unknown, and ignores a folder.
void PlayList::AddQuotedPath(const std::string& path) {
  if (path.size() > kMaxPathBytes || IsFolderOrMissing(path)) return;
  if (types_.SourceTypeFromPath(path) == kSourcePlayList)
    ReadPlayListFile(path);
  else
    Append(path);
}

void PlayList::AddCommandLine(std::string_view line) {
  CutCommandLine(line, [&](const std::string& candidate) {
    if (candidate.empty() || !PathExists(candidate) || types_.SourceTypeFromPath(candidate) == kSourceUnknown)
      return CandidateVerdict::KeepStart;
    Add(candidate);
    // A candidate of a known type counts as used even if it added nothing, such as a folder
    // without melodies.
    return Full() ? CandidateVerdict::Stop : CandidateVerdict::MovePast;
  });
}

}  // namespace tonbo
