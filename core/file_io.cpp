#include "core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tonbo {
namespace {

std::string Reason() { return std::strerror(errno); }

// Files are never read larger than this: no melody format holds more than a
// few hundred kilobytes.
constexpr std::size_t kMaxFileSize = 64u << 20;

}  // namespace

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(Reason());
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail(S_ISDIR(st.st_mode) ? "is a folder" : Reason());
  }
  // A regular file is read into one buffer of its size; a pipe or device,
  // or what a file grew by while it was read, in pieces.
  std::vector<uint8_t> bytes;
  std::size_t done = 0;
  if (S_ISREG(st.st_mode)) {
    if (std::size_t(st.st_size) > kMaxFileSize) {
      ::close(fd);
      return fail("file too large");
    }
    bytes.resize(std::size_t(st.st_size));
  }
  uint8_t chunk[65536];
  for (;;) {
    const bool into = done < bytes.size();
    uint8_t* const to = into ? bytes.data() + done : chunk;
    const ssize_t got = ::read(fd, to, into ? bytes.size() - done : sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      const std::string why = Reason();
      ::close(fd);
      return fail(why);
    }
    if (got == 0) break;
    if (done + std::size_t(got) > kMaxFileSize) {
      ::close(fd);
      return fail("file too large");
    }
    if (!into) bytes.insert(bytes.end(), chunk, chunk + got);
    done += std::size_t(got);
  }
  ::close(fd);
  bytes.resize(done);  // a file that shrank while it was read
  if (bytes.empty()) return fail("file is empty");
  return bytes;
}

IoResult WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return IoResult::Failure(Reason());
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      const std::string why = Reason();
      ::close(fd);
      ::unlink(tmp.c_str());
      return IoResult::Failure(why);
    }
    done += std::size_t(put);
  }
  // Keep the permissions an ordinary new file would get (mkstemp makes 0600).
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat old {};
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask);
  ::fchmod(fd, mode);
  if (::close(fd) != 0) {
    const std::string why = Reason();
    ::unlink(tmp.c_str());
    return IoResult::Failure(why);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string why = Reason();
    ::unlink(tmp.c_str());
    return IoResult::Failure(why);
  }
  return {};
}

bool IsFolderOrMissing(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;
  return S_ISDIR(st.st_mode);
}

}  // namespace tonbo
