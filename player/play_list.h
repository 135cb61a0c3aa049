#pragma once
// The player's play list: a flat list of at most PlayListMax melody paths
// and the index of the current one. Entries come from single paths, ".m3u"
// play lists and folders; the converter's type detection decides what is a
// melody (SourceType 1 or more), a play list (-1) or a folder (-2). Paths
// longer than the platform's limit (kMaxPathBytes) are dropped.

#include <string>
#include <string_view>
#include <vector>

#include "core/converter.h"

namespace tonbo {

class PlayList {
 public:
  // `types`: the converter whose SourceTypeFromPath decides each entry.
  PlayList(const Converter& types, int max);

  int Max() const { return max_; }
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
  // scanned, anything else ignored. Nothing is added to a full list.
  void Add(const std::string& path);
  // A ".m3u" file: one path a line, leading blank lines and spaces skipped;
  // a line that names no melody is passed over. A relative line that names
  // nothing from the working folder is tried in the play list's folder.
  void ReadPlayListFile(const std::string& path);
  // The melodies directly in a folder, in byte order of their names.
  void ScanFolder(const std::string& folder);

  // The command line: `quoted` is one path (the whole line of a single
  // argument), entry 0 when it exists, or a play list that is read;
  // otherwise the line is cut into candidates and every existing path of a
  // known type (melody, play list, folder) is added.
  void AddQuotedPath(const std::string& path);
  void AddCommandLine(std::string_view line);

 private:
  bool IsMelody(const std::string& path) const;

  const Converter& types_;
  int max_;
  std::vector<std::string> entries_;
};

// True when something (a file or a folder) is at `path`.
bool PathExists(const std::string& path);

}  // namespace tonbo
