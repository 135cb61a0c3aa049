/*
 * Works out the user's XDG folders from environment values the caller passes in, and makes a
 * folder path one level at a time. The two lookups share one fallback rule and touch no disk; only
 * MakeUserFolder does.
 */
#include "core/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace tonbo {
namespace {

std::string BaseFolder(const char* variable, const char* home, const char* underHome) {
  if (variable && variable[0] == '/') return variable;
  return std::string(home && *home ? home : "") + underHome;
}

}  // namespace

std::string ConfigHome(const char* configHome, const char* home) { return BaseFolder(configHome, home, "/.config"); }

std::string StateHome(const char* stateHome, const char* home) { return BaseFolder(stateHome, home, "/.local/state"); }

IoResult MakeUserFolder(const std::string& path) {
  // Starting the search at 1 steps over the leading slash, so "/a/b" makes "/a" first and then
  // "/a/b"; a parent has to exist before mkdir can make its child.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    if (!folder.empty() && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      return IoResult::Failure(std::string("cannot make the folder ") + folder + ": " + std::strerror(errno), errno);
    if (end == std::string::npos) return {};
  }
}

}  // namespace tonbo
