#pragma once
// The two parts of a path the programs show and join: the folder, with its
// last slash, and the file's name after it.

#include <string>
#include <string_view>

namespace tonbo {

// "/a/b.mml" -> "/a/"; "" for a bare name.
inline std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// "/a/b.mml" -> "b.mml"; the path itself for a bare name.
inline std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace tonbo
