/*
 * Keeps one uniquely named file from construction to destruction; Rewrite works through the
 * descriptor opened at creation, and after a failed creation it only returns that error.
 */
#include "platform/temp_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tonbo {

TempFile::TempFile(const std::string& prefix, const std::string& suffix, const std::string& folder) {
  const char* dir = std::getenv("TMPDIR");
  const std::string in = !folder.empty() ? folder : dir && *dir ? dir : "/tmp";
  std::string name = in + "/" + prefix + "-XXXXXX" + suffix;
  fd_ = ::mkostemps(name.data(), int(suffix.size()), O_CLOEXEC);
  if (fd_ < 0) {
    errorCode_ = errno;
    return;
  }
  // Set only on success, so the destructor never unlinks a name this object did not create.
  path_ = name;
}

std::string TempFile::error() const { return errorCode_ != 0 ? std::strerror(errorCode_) : ""; }

TempFile::~TempFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

IoResult TempFile::Rewrite(std::span<const uint8_t> bytes) {
  if (fd_ < 0) return IoResult::Failure("the temporary file was not created", errorCode_);
  if (!WriteAll(fd_, bytes, 0)) {
    // Saved first, as the truncation below may overwrite errno.
    const int err = errno;
    // Truncating needs no room, even on a full disk.
    [[maybe_unused]] const int emptied = ::ftruncate(fd_, 0);
    return IoResult::Failure(std::strerror(err), err);
  }
  // Cuts off the rest of a longer earlier content: 10 bytes written over 25 would leave 15 old
  // ones.
  if (::ftruncate(fd_, off_t(bytes.size())) != 0) {
    const int err = errno;
    return IoResult::Failure(std::strerror(err), err);
  }
  return {};
}

}  // namespace tonbo
