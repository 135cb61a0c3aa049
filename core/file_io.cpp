#include "core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <thread>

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

namespace {

// The files being written that a signal must not leave behind. Creating
// one and registering it is a window that RemoveUnfinishedFiles waits for,
// so that it sees every file made; the windows of several threads overlap
// freely. The registry is never destroyed: a signal may come at exit.
struct Unfinished {
  std::mutex mutex;
  std::vector<std::string> paths;
  std::atomic<int> creating{0};
  std::atomic<bool> ending{false};
};

Unfinished& Registry() {
  static Unfinished* registry = new Unfinished;
  return *registry;
}

// Runs `create`, which makes a file at `path` and returns its descriptor
// (or -1 with errno set), and registers the path when it made one.
template <typename Create>
int CreateRegistered(const std::string& path, Create create) {
  Unfinished& r = Registry();
  r.creating.fetch_add(1);
  if (r.ending.load()) {
    // The program is ending on a signal: nothing new is started.
    r.creating.fetch_sub(1);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  const int fd = create();
  const int err = errno;
  if (fd >= 0) {
    std::lock_guard lock(r.mutex);
    r.paths.push_back(path);
  }
  r.creating.fetch_sub(1);
  errno = err;
  return fd;
}

void Unregister(const std::string& path) {
  Unfinished& r = Registry();
  std::lock_guard lock(r.mutex);
  const auto it = std::find(r.paths.begin(), r.paths.end(), path);
  if (it != r.paths.end()) r.paths.erase(it);
}

// The folder part of a path, with its slash ("" for a bare name).
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a path names once its symbolic links are followed; the last
// target need not exist yet.
std::optional<std::string> FollowLinks(std::string path, int& err) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) {
      err = errno;
      return std::nullopt;
    }
    link.resize(std::size_t(n));
    path = link.front() == '/' ? link : FolderOf(path) + link;
  }
  err = ELOOP;
  return std::nullopt;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes, int64_t at = -1) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = at < 0 ? ::write(fd, bytes.data() + done, bytes.size() - done)
                               : ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(at) + off_t(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += std::size_t(put);
  }
  return true;
}

}  // namespace

IoResult OutputFile::Fail(const std::string& why) { return IoResult::Failure(why, errno); }

IoResult OutputFile::Open(const std::string& path, WriteOptions options) {
  Abort();
  // Most outputs of a batch are new files: made at once, without a look
  // first, as a look for a name a folder does not hold searches the folder
  // and waits for every file being made in it. Anything else (a file, a
  // link, an error) takes the way below.
  if (Create(path)) return {};
  int err = 0;
  const std::optional<std::string> target = FollowLinks(path, err);
  if (!target) return IoResult::Failure(std::strerror(err), err);
  target_ = *target;
  // Twice at most: a file made by someone else between the look and the
  // creation is then written as an existing file.
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat st {};
    if (::stat(target_.c_str(), &st) != 0) {
      if (errno != ENOENT) return Fail(Reason());
      if (Create(target_)) return {};
      if (errno == EEXIST) continue;
      return Fail(Reason());
    }
    if (options.keepExisting) return IoResult::Failure(std::strerror(EEXIST), EEXIST);
    if (S_ISDIR(st.st_mode)) return IoResult::Failure("is a folder", EISDIR);
    if (!S_ISREG(st.st_mode)) {
      // A device or FIFO cannot be replaced by a file: it is written to.
      fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd_ < 0) return Fail(Reason());
      kind_ = Kind::Direct;
      seekable_ = false;
      return {};
    }
    // A short name of fixed length: any name the folder holds has a temporary one.
    temp_ = FolderOf(target_) + ".tonbo-XXXXXX";
    fd_ = CreateRegistered(temp_, [&] { return ::mkostemp(temp_.data(), O_CLOEXEC); });
    if (fd_ < 0) return Fail(Reason());
    // The owner first: changing it clears set-user-ID bits that the mode
    // then gives back. Where the user may not give the file away, the
    // group may still be set.
    if (::fchown(fd_, st.st_uid, st.st_gid) != 0 && ::fchown(fd_, uid_t(-1), st.st_gid) != 0) {
      // The temporary file keeps the user's own owner and group.
    }
    ::fchmod(fd_, st.st_mode & 07777);
    // Held until the rename is done, so that the old file's blocks are
    // freed when Commit lets go of it, not inside the rename while the
    // folder is locked against every other file being written into it.
    replaced_ = ::open(target_.c_str(), O_PATH | O_CLOEXEC);
    kind_ = Kind::Replace;
    seekable_ = true;
    start_ = 0;
    return {};
  }
  return IoResult::Failure(std::strerror(EEXIST), EEXIST);
}

bool OutputFile::Create(const std::string& path) {
  fd_ = CreateRegistered(path, [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
  if (fd_ < 0) return false;
  target_ = path;
  kind_ = Kind::Create;
  seekable_ = true;
  start_ = 0;
  return true;
}

void OutputFile::OpenStandardOutput() {
  Abort();
  fd_ = STDOUT_FILENO;
  kind_ = Kind::StandardOutput;
  struct stat st {};
  const int flags = ::fcntl(fd_, F_GETFL);
  start_ = ::lseek(fd_, 0, SEEK_CUR);
  seekable_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && flags >= 0 && !(flags & O_APPEND) && start_ >= 0;
}

IoResult OutputFile::Write(std::span<const uint8_t> bytes) {
  if (fd_ < 0) return IoResult::Failure("not open");
  if (!WriteAll(fd_, bytes)) return Fail(Reason());
  return {};
}

IoResult OutputFile::WriteAt(uint64_t offset, std::span<const uint8_t> bytes) {
  if (fd_ < 0 || !seekable_) return IoResult::Failure("cannot seek", ESPIPE);
  if (!WriteAll(fd_, bytes, start_ + int64_t(offset))) return Fail(Reason());
  return {};
}

IoResult OutputFile::Commit() {
  if (kind_ == Kind::Closed) return IoResult::Failure("not open");
  if (kind_ == Kind::StandardOutput) {
    kind_ = Kind::Closed;
    fd_ = -1;
    return {};
  }
  // ext4 writes out a file renamed over another inside the rename, with
  // the folder locked; started here, that happens before the lock is taken.
  if (kind_ == Kind::Replace) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!closed || (kind_ == Kind::Replace && ::rename(temp_.c_str(), target_.c_str()) != 0)) {
    const IoResult failed = Fail(Reason());
    Abort();
    return failed;
  }
  if (kind_ != Kind::Direct) Unregister(Unfinished());
  LetGoOfReplaced();
  kind_ = Kind::Closed;
  return {};
}

void OutputFile::Abort() {
  if (kind_ != Kind::StandardOutput && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (kind_ == Kind::Create || kind_ == Kind::Replace) {
    ::unlink(Unfinished().c_str());
    Unregister(Unfinished());
  }
  LetGoOfReplaced();
  kind_ = Kind::Closed;
}

void OutputFile::LetGoOfReplaced() {
  if (replaced_ >= 0) ::close(replaced_);
  replaced_ = -1;
}

IoResult WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, WriteOptions options) {
  OutputFile out;
  if (IoResult r = out.Open(path, options); !r) return r;
  if (IoResult r = out.Write(bytes); !r) return r;
  return out.Commit();
}

void RemoveUnfinishedFiles() {
  Unfinished& r = Registry();
  r.ending.store(true);
  while (r.creating.load() > 0) std::this_thread::yield();
  r.mutex.lock();  // for good: the program is ending
  for (const std::string& p : r.paths) ::unlink(p.c_str());
}

bool IsFolderOrMissing(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;
  return S_ISDIR(st.st_mode);
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace tonbo
