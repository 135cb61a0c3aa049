#pragma once
// The player's play list: a flat list of at most PlayListMax melody paths
// and the index of the current one. Entries come from single paths, ".m3u"
// play lists and folders; the converter's type detection decides what is a
// melody (IsFormatSource) or a play list (kSourcePlayList). Only regular
// files are taken, so that no FIFO or device can keep the window waiting.
// Paths longer than the platform's limit (kMaxPathBytes) are dropped.

#include <string>
#include <string_view>
#include <vector>

#include "core/converter.h"

namespace tonbo::rinka {

class PlayList {
 public:
  // `types`: the converter whose SourceTypeFromName decides each entry.
  PlayList(const Converter& types, int max);

  int Count() const { return int(entries_.size()); }
  bool Full() const { return Count() >= max_; }
  const std::string& Entry(int i) const { return entries_[std::size_t(i)]; }
  const std::vector<std::string>& Entries() const { return entries_; }
  // The current entry, when Index is below the count.
  bool HasCurrent() const { return Index >= 0 && Index < Count(); }

  // PlayListIndex: may equal the count (no current entry).
  int Index = 0;

  void Clear() { entries_.clear(); }
  // Replaces the whole list (a drop that added nothing puts the old one back).
  void Assign(std::vector<std::string> entries);
  // Stores `path` as the next entry without looking at it.
  void Append(const std::string& path);
  void Swap(int i, int j);

  // The shared step: a melody is stored, a play list read, a folder
  // scanned. Anything else named here is passed over: a file of no melody
  // type, a FIFO, socket or device. Nothing is added to a full list.
  void Add(const std::string& path);
  // Each of `paths` in turn, until the list is full.
  void AddAll(const std::vector<std::string>& paths);
  // A ".m3u" or ".m3u8" file: one path a line, a leading byte order mark,
  // blank lines and leading spaces skipped; a line that names no melody is
  // passed over. A line is tried as written, a relative one in the working
  // folder and then in the play list's; a line that names nothing there is
  // tried again read as CP932, with its backslashes as slashes and as a
  // file:// URI, so that lists written on other systems play.
  void ReadPlayListFile(const std::string& path);
  // The melodies directly in a folder, in byte order of their names.
  void ScanFolder(const std::string& folder);

  // A lone argument naming a regular file, taken whatever its type (a play
  // list is read).
  void AddQuotedPath(const std::string& path);

  // The paths Add passed over since the last call, to be said.
  std::vector<std::string> TakePassedOver();

 private:
  bool IsMelody(const std::string& path) const;
  // The first reading of a play list's line that names something, if it is a melody.
  void AddLine(const std::string& line, const std::string& folder);

  const Converter& types_;
  int max_;
  std::vector<std::string> entries_;
  std::vector<std::string> passedOver_;
};

// The ways a play list's line is read, in the order they are tried: as
// written, as CP932, with backslashes as slashes, as a file:// URI.
std::vector<std::string> PlayListLineReadings(const std::string& line);

}  // namespace tonbo::rinka
