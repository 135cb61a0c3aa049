/*
 * Turns the names given to a command into a flat list of inputs. A name that is a folder is walked
 * and its melody files are sorted before they join the list; any other name is passed on
 * unchecked, so a missing file comes to light only when it is read. Failures to read a folder are
 * reported where they occur and carried up as false, while the walk goes on with the rest.
 */
#include "cli/inputs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/command_line.h"
#include "core/path_parts.h"

namespace tonbo::cli {
namespace {

// "-" means standard input even if a folder of that name exists.
bool IsFolder(const std::string& path) { return path != "-" && KindOfPath(path) == PathKind::Folder; }

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The melody files in `folder` (and below it, with `recursive`), their
// relative paths beginning with `relative`.
bool Walk(const std::string& folder, const std::string& relative, bool recursive, const Converter& c,
          const ReadOptions& o, std::vector<Input>& found) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    Complain("cannot read " + Shown(folder) + ": " + std::strerror(errno));
    return false;
  }
  bool ok = true;
  // readdir returns null both at the end and on an error; only errno tells them apart. It is
  // cleared here and again after each entry, since the calls in the loop body may set it.
  errno = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = Joined(folder, name);
    // The kind the folder gives, else a look; a link is looked through,
    // but a link to a folder is not walked.
    unsigned char type = e->d_type;
    bool link = type == DT_LNK;
    if (type == DT_UNKNOWN || link) {
      struct stat st {};
      // stat follows links, so on file systems that give no entry type a link has to be recognised
      // first, without following it.
      if (type == DT_UNKNOWN && ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
        link = S_ISLNK(st.st_mode);
      type = ::stat(path.c_str(), &st) != 0 ? DT_UNKNOWN
             : S_ISDIR(st.st_mode)          ? DT_DIR
             : S_ISREG(st.st_mode)          ? DT_REG
                                            : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
      // Walk stands before && so that it runs even when ok is already false. Not entering linked
      // folders also keeps a link to a parent from recursing without end.
      if (recursive && !link) ok = Walk(path, relative + name + "/", recursive, c, o, found) && ok;
    } else if (type == DT_REG && (!o.from.empty() || IsFormatSource(c.SourceTypeFromName(path)))) {
      // FIFOs, devices, sockets and broken links are left alone.
      found.push_back({path, relative + name});
    }
    errno = 0;
  }
  // Saved before closedir, which may change errno.
  const int err = errno;
  ::closedir(dir);
  if (err != 0) {
    Complain("cannot read " + Shown(folder) + ": " + std::strerror(err));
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
      ok = Walk(name, "", recursive, c, o, found) && ok;
      // Sorted per named folder, by the bytes of the path: "B.mid" comes before "a.mid". The order
      // of the names on the command line is kept.
      std::sort(found.begin(), found.end(), [](const Input& a, const Input& b) { return a.path < b.path; });
      out.insert(out.end(), found.begin(), found.end());
    } else {
      out.push_back({name, FileNameOf(name)});
    }
  }
  return ok;
}

}  // namespace tonbo::cli
