/*
 * Creates an empty file under a unique name, closes it at once and keeps just the name, which the
 * destructor unlinks.
 */
#include "platform/temp_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tonbo {

TempFile::TempFile(const std::string& prefix, const std::string& suffix) {
  const char* dir = std::getenv("TMPDIR");
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/" + prefix + "-XXXXXX" + suffix;
  // Fills in the X's in place, so it must know the suffix length.
  const int fd = ::mkstemps(name.data(), int(suffix.size()));
  if (fd < 0) {
    error_ = std::strerror(errno);
    return;
  }
  ::close(fd);
  path_ = name;
}

TempFile::~TempFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace tonbo
