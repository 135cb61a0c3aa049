/*
 * Turns the names on a command line into a flat list of files, in the order the names were given.
 * A folder is walked into a list of its own, which is sorted by path before it is appended; any
 * other name is taken as it stands, without a check that it exists. Failures are gathered in a
 * bool and the work goes on.
 */
#include "cli/inputs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tonbo::cli {
namespace {

namespace fs = std::filesystem;

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return path != "-" && fs::is_directory(path, ec);
}

// The melody files in `folder` (and below it, with `recursive`), their
// relative paths taken from `root`.
bool Walk(const fs::path& root, const fs::path& folder, bool recursive, const Converter& c, const ReadOptions& o,
          std::vector<Input>& found) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  bool ok = true;
  for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& e = *it;
    std::error_code ignored;
    if (e.is_directory(ignored)) {
      // Walk stands before the && so that an earlier failure does not keep later subfolders from
      // being walked.
      if (recursive && !e.is_symlink(ignored)) ok = Walk(root, e.path(), recursive, c, o, found) && ok;
      continue;
    }
    if (!e.is_regular_file(ignored)) continue;  // FIFOs, devices, sockets, broken links
    const std::string path = e.path().string();
    if (o.from.empty() && c.SourceTypeFromName(path) <= 0) continue;
    // With root "in", the file "in/sub/x.mid" gets the relative path "sub/x.mid".
    found.push_back({path, e.path().lexically_relative(root).string()});
  }
  if (ec) {
    Complain("cannot read " + folder.string() + ": " + ec.message());
    return false;
  }
  return ok;
}

}  // namespace

bool ExpandInputs(const std::vector<std::string>& names, bool recursive, const Converter& c, const ReadOptions& o,
                  std::vector<Input>& out) {
  bool ok = true;
  for (const std::string& name : names) {
    if (IsFolder(name)) {
      std::vector<Input> found;
      ok = Walk(name, name, recursive, c, o, found) && ok;
      // Directory iteration has no set order; sorting makes runs repeatable.
      std::sort(found.begin(), found.end(), [](const Input& a, const Input& b) { return a.path < b.path; });
      out.insert(out.end(), found.begin(), found.end());
    } else {
      out.push_back({name, FileName(name)});
    }
  }
  return ok;
}

}  // namespace tonbo::cli
