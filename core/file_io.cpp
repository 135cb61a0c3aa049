#include "core/file_io.h"
#include "core/path_parts.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <mutex>
#include <thread>

namespace tonbo {
namespace {

IoResult SystemFailure(int err, const std::string& path) { return IoResult::Of(IoProblem::System, err, path); }

// Files are never read larger than this: no melody format holds more than a
// few hundred kilobytes.
constexpr std::size_t kMaxFileSize = 64u << 20;

IoResult NotARegularFile(const std::string& path) { return IoResult::Of(IoProblem::NotRegularFile, 0, path); }
IoResult AFolder(const std::string& path) { return IoResult::Of(IoProblem::IsFolder, EISDIR, path); }
IoResult TooLarge(const std::string& path) { return IoResult::Of(IoProblem::TooLarge, EFBIG, path); }

}  // namespace

ReadResult ReadFile(const std::string& path, ReadOptions options) {
  ReadResult result;
  auto fail = [&](IoResult why) {
    result.bytes.clear();
    result.status = std::move(why);
    return std::move(result);
  };
  int flags = O_RDONLY | O_CLOEXEC;
  if (options.regularFilesOnly) {
    // A look first, so that no FIFO or device is even opened; the open
    // cannot wait either, should the name change in between.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail(SystemFailure(errno, path));
    if (S_ISDIR(st.st_mode)) return fail(AFolder(path));
    if (!S_ISREG(st.st_mode)) return fail(NotARegularFile(path));
    flags |= O_NONBLOCK;
  }
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return fail(SystemFailure(errno, path));
  struct stat st {};
  const bool statted = ::fstat(fd, &st) == 0;
  const int statError = errno;
  if (!statted || S_ISDIR(st.st_mode) || (options.regularFilesOnly && !S_ISREG(st.st_mode))) {
    ::close(fd);
    return fail(!statted              ? SystemFailure(statError, path)
                : S_ISDIR(st.st_mode) ? AFolder(path)
                                      : NotARegularFile(path));
  }
  // A regular file is read into one buffer of its size; a pipe or device,
  // or what a file grew by while it was read, in pieces.
  std::vector<uint8_t>& bytes = result.bytes;
  std::size_t done = 0;
  if (S_ISREG(st.st_mode)) {
    if (std::size_t(st.st_size) > kMaxFileSize) {
      ::close(fd);
      return fail(TooLarge(path));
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
      const int readError = errno;
      ::close(fd);
      return fail(SystemFailure(readError, path));
    }
    if (got == 0) break;
    if (done + std::size_t(got) > kMaxFileSize) {
      ::close(fd);
      return fail(TooLarge(path));
    }
    if (!into) bytes.insert(bytes.end(), chunk, chunk + got);
    done += std::size_t(got);
  }
  ::close(fd);
  bytes.resize(done);  // a file that shrank while it was read
  if (bytes.empty()) return fail(IoResult::Of(IoProblem::Empty, 0, path));
  return result;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
  ReadResult r = ReadFile(path);
  if (!r.status) return std::nullopt;
  return std::move(r.bytes);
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

// The signals held back while a thread has a file registered
// (HoldSignalsWhileNamed), how many it has, and its mask before the first.
bool holdingSignals = false;
sigset_t heldSignals;
thread_local int namedFiles = 0;
thread_local sigset_t maskBefore;

void Hold() {
  if (holdingSignals && namedFiles++ == 0) ::pthread_sigmask(SIG_BLOCK, &heldSignals, &maskBefore);
}

// A signal that came meanwhile is taken here.
void Release() {
  if (holdingSignals && --namedFiles == 0) ::pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
}

// Runs `create`, which makes a file at `path` and returns its descriptor
// (or -1 with errno set), and registers the path when it made one.
template <typename Create>
int CreateRegistered(const std::string& path, Create create) {
  Unfinished& r = Registry();
  Hold();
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
  if (fd < 0) Release();
  errno = err;
  return fd;
}

void Unregister(const std::string& path) {
  Unfinished& r = Registry();
  {
    std::lock_guard lock(r.mutex);
    const auto it = std::find(r.paths.begin(), r.paths.end(), path);
    if (it == r.paths.end()) return;
    r.paths.erase(it);
  }
  Release();
}

std::string UserName(uid_t uid) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  char text[1024];
  if (::getpwuid_r(uid, &entry, text, sizeof text, &found) == 0 && found) return found->pw_name;
  return std::to_string(uid);
}

// A link in a folder anybody may write to but only owners may delete from
// (sticky, world-writable, as /tmp is) is followed only when it belongs to
// us or to the folder's owner: anyone else's link could point our write at
// a file of ours.
IoResult CheckLinkMayBeFollowed(const std::string& link, const struct stat& linkStat) {
  const std::string folder = FolderOf(link);
  struct stat fs {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &fs) != 0) return {};
  const bool shared = (fs.st_mode & S_ISVTX) && (fs.st_mode & S_IWOTH);
  if (!shared || linkStat.st_uid == ::geteuid() || linkStat.st_uid == fs.st_uid) return {};
  IoResult r = IoResult::Of(IoProblem::UnsafeLink, EACCES, link);
  r.owner = UserName(linkStat.st_uid);
  return r;
}

// Follows the links of `path` one at a time under the rule above. `st` is
// what the end of the path is, when `exists`; the last target need not exist.
IoResult FollowLinks(std::string& path, struct stat& st, bool& exists) {
  for (int hops = 0; hops < 40; ++hops) {
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return SystemFailure(errno, {});
      exists = false;
      return {};
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      return {};
    }
    if (IoResult r = CheckLinkMayBeFollowed(path, st); !r) return r;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return SystemFailure(errno, {});
    link.resize(std::size_t(n));
    path = link.front() == '/' ? link : FolderOf(path) + link;
  }
  return SystemFailure(ELOOP, {});
}

// `byModeOnly`: a file whose mode lets us write it is taken as writable
// without asking the system, which would also say whether its file system
// is read-only; a write then learns that from its first step (Start), so
// a batch of replacements is spared one look a file.
bool IsWriteProtected(const std::string& path, const struct stat& st, bool byModeOnly = false) {
  // Root may write anything the file system allows; a file without any
  // write bit is still one its owner meant to keep.
  const uid_t me = ::geteuid();
  if (me == 0 && (st.st_mode & 0222) == 0) return true;
  if (byModeOnly && (me == 0 || (st.st_uid == me && (st.st_mode & S_IWUSR)))) return false;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return false;
  return errno == EACCES || errno == EROFS || errno == EPERM;
}

OutputTarget Inspect(const std::string& path, struct stat& st, bool byModeOnly = false) {
  OutputTarget t;
  t.path = path;
  bool exists = false;
  t.refusal = FollowLinks(t.path, st, exists);
  // A failure to follow the links is about the name asked for, but for
  // the link refused.
  if (!t.refusal && t.refusal.path.empty()) t.refusal.path = path;
  if (!t.refusal || !exists) return t;
  if (S_ISDIR(st.st_mode)) {
    t.kind = OutputTarget::Kind::Folder;
  } else if (!S_ISREG(st.st_mode)) {
    t.kind = OutputTarget::Kind::Device;
  } else {
    t.kind = OutputTarget::Kind::File;
    t.writeProtected = IsWriteProtected(t.path, st, byModeOnly);
  }
  return t;
}

// Links an unnamed (O_TMPFILE) file in under `name`, failing with EEXIST
// when the name is taken. Through /proc, as any user may; without /proc
// the empty path needs a privilege.
int LinkUnnamed(int fd, const std::string& name) {
  char proc[40];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, proc, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return -1;
  return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
}

// Eight bytes from the kernel's random source (getrandom rather than
// std::random_device, which asks the CPU what it offers: under a hypervisor
// that alone was as much as the rest of a small conversion's own work),
// or nothing where there is none to be had.
uint64_t RandomSeed() {
  uint64_t seed = 0;
  if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != sizeof seed) seed = 0;
  return seed;
}

// Six letters for a temporary name, different in every call of every thread.
std::string TemporarySuffix() {
  static std::atomic<uint64_t> counter{0};
  thread_local uint64_t x = RandomSeed() ^ uint64_t(::getpid()) << 32 ^ counter.fetch_add(0x9E3779B97F4A7C15ull);
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string s(6, 'a');
  for (char& c : s) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    c = kLetters[x % (sizeof kLetters - 1)];
  }
  return s;
}

}  // namespace

bool WriteAll(int fd, std::span<const uint8_t> bytes, int64_t at) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = at < 0 ? ::write(fd, bytes.data() + done, bytes.size() - done)
                               : ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(at) + off_t(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // Nothing taken and no reason given: there is no room.
      if (put == 0) errno = ENOSPC;
      return false;
    }
    done += std::size_t(put);
  }
  return true;
}

OutputTarget InspectOutput(const std::string& path) {
  struct stat st {};
  return Inspect(path, st);
}

IoResult OutputFile::Fail(int err) const { return SystemFailure(err, given_); }

IoResult OutputFile::Open(const std::string& path, WriteOptions options) {
  Abort();
  given_ = path;
  keepExisting_ = options.keepExisting;
  struct stat st {};
  const OutputTarget t = Inspect(path, st, true);
  if (!t.refusal) return t.refusal;
  target_ = t.path;
  switch (t.kind) {
    case OutputTarget::Kind::Folder: return AFolder(path);
    case OutputTarget::Kind::New: {
      IoResult r = Start(false);
      // A file made by someone else between the look and the creation is
      // then written as an existing file.
      if (!r && r.code == EEXIST && !options.keepExisting) {
        const OutputTarget again = Inspect(path, st);
        if (again.kind == OutputTarget::Kind::File && again.refusal) return OpenTarget(again, st, options);
      }
      return r;
    }
    default: return OpenTarget(t, st, options);
  }
}

IoResult OutputFile::OpenTarget(const OutputTarget& t, const struct ::stat& st, WriteOptions options) {
  target_ = t.path;
  if (options.keepExisting) return Fail(EEXIST);
  if (t.kind == OutputTarget::Kind::Device) {
    // A device or FIFO cannot be replaced by a file: it is written to.
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) return Fail(errno);
    kind_ = Kind::Direct;
    seekable_ = false;
    return {};
  }
  const auto writeProtected = [&] { return IoResult::Of(IoProblem::WriteProtected, EACCES, target_); };
  if (t.writeProtected && !options.replaceProtected) return writeProtected();
  if (IoResult r = Start(true); !r) return r.code == EROFS && !options.replaceProtected ? writeProtected() : r;
  TakeOwnership(st.st_uid, st.st_gid, st.st_mode);
  // Held until the rename is done, so that the old file's blocks are
  // freed when Commit lets go of it, not inside the rename while the
  // folder is locked against every other file being written into it.
  replaced_ = ::open(target_.c_str(), O_PATH | O_CLOEXEC);
  return {};
}

IoResult OutputFile::Start(bool replacing) {
  const std::string folder = FolderOf(target_);
  seekable_ = true;
  start_ = 0;
  replaces_ = replacing;
  fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) {
    kind_ = Kind::Unnamed;
    return {};
  }
  // File systems without unnamed files say so in one of these ways.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Fail(errno);
  if (!replacing) {
    fd_ = CreateRegistered(target_,
                           [&] { return ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (fd_ < 0) return Fail(errno);
    kind_ = Kind::Create;
    return {};
  }
  // A short name of fixed length: any name the folder holds has a temporary one.
  temp_ = folder + ".tonbo-XXXXXX";
  fd_ = CreateRegistered(temp_, [&] { return ::mkostemp(temp_.data(), O_CLOEXEC); });
  if (fd_ < 0) return Fail(errno);
  kind_ = Kind::Replace;
  return {};
}

void OutputFile::TakeOwnership(unsigned uid, unsigned gid, unsigned mode) {
  // Only what differs is changed. The owner first: changing it clears
  // set-user-ID bits that the mode then gives back. Where the user may not
  // give the file away, the group may still be set.
  struct stat mine {};
  const bool known = ::fstat(fd_, &mine) == 0;
  bool chowned = false;
  if (!known || mine.st_uid != uid || mine.st_gid != gid) {
    if (::fchown(fd_, uid, gid) != 0 && ::fchown(fd_, uid_t(-1), gid) != 0) {
      // The new file keeps the user's own owner and group.
    }
    chowned = true;
  }
  if (chowned || (mine.st_mode & 07777) != (mode & 07777)) ::fchmod(fd_, mode & 07777);
}

void OutputFile::OpenStandardOutput() {
  Abort();
  given_.clear();
  fd_ = STDOUT_FILENO;
  kind_ = Kind::StandardOutput;
  struct stat st {};
  const int flags = ::fcntl(fd_, F_GETFL);
  start_ = ::lseek(fd_, 0, SEEK_CUR);
  seekable_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && flags >= 0 && !(flags & O_APPEND) && start_ >= 0;
}

IoResult OutputFile::Write(std::span<const uint8_t> bytes) {
  if (fd_ < 0) return IoResult::Failure("not open");
  if (!WriteAll(fd_, bytes)) return Fail(errno);
  return {};
}

IoResult OutputFile::WriteAt(uint64_t offset, std::span<const uint8_t> bytes) {
  if (fd_ < 0 || !seekable_) return IoResult::Failure("cannot seek", ESPIPE);
  if (!WriteAll(fd_, bytes, start_ + int64_t(offset))) return Fail(errno);
  return {};
}

IoResult OutputFile::LinkIn() {
  if (LinkUnnamed(fd_, target_) == 0) return {};
  if (errno != EEXIST || keepExisting_) return Fail(errno);
  // The name was taken while the file was written: it is replaced as an
  // existing file would have been, if it may be.
  struct stat st {};
  const OutputTarget t = Inspect(target_, st);
  if (!t.refusal) return t.refusal;
  if (t.kind != OutputTarget::Kind::File || t.path != target_) return Fail(EEXIST);
  if (t.writeProtected) return Fail(EACCES);
  TakeOwnership(st.st_uid, st.st_gid, st.st_mode);
  return LinkOver();
}

IoResult OutputFile::LinkOver() {
  // The temporary name exists only from here to the rename.
  const std::string folder = FolderOf(target_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = folder + ".tonbo-" + TemporarySuffix();
    if (CreateRegistered(temp_, [&] { return LinkUnnamed(fd_, temp_); }) == 0) break;
    if (errno != EEXIST) return Fail(errno);
    temp_.clear();
  }
  if (temp_.empty()) return Fail(EEXIST);
  const bool renamed = ::rename(temp_.c_str(), target_.c_str()) == 0;
  const int err = errno;
  if (!renamed) ::unlink(temp_.c_str());
  Unregister(temp_);
  temp_.clear();
  return renamed ? IoResult{} : Fail(err);
}

IoResult OutputFile::Commit() {
  if (kind_ == Kind::Closed) return IoResult::Failure("not open");
  if (kind_ == Kind::StandardOutput) {
    kind_ = Kind::Closed;
    fd_ = -1;
    return {};
  }
  // No write-out is started here: asked for before the rename (which on
  // ext4 starts it itself), it made batches of replacements slower on
  // every number of workers measured.
  IoResult result;
  if (kind_ == Kind::Unnamed) {
    // An unnamed file is linked in while it is still open; a late write
    // error that only the close reports then takes the new name away again.
    result = replaces_ ? LinkOver() : LinkIn();
    const bool linkedNew = result && !replaces_;
    if (::close(fd_) != 0 && result) {
      result = Fail(errno);
      if (linkedNew) ::unlink(target_.c_str());
    }
    fd_ = -1;
  } else {
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!closed || (kind_ == Kind::Replace && ::rename(temp_.c_str(), target_.c_str()) != 0)) result = Fail(errno);
  }
  if (!result) {
    Abort();
    return result;
  }
  if (kind_ == Kind::Create || kind_ == Kind::Replace) Unregister(Unfinished());
  LetGoOfReplaced();
  kind_ = Kind::Closed;
  return {};
}

void OutputFile::Abort() {
  if (kind_ != Kind::StandardOutput && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // An unnamed file goes with its descriptor; the named ways remove theirs.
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

void HoldSignalsWhileNamed(const sigset_t& held) {
  heldSignals = held;
  holdingSignals = true;
}

bool IsFolderOrMissing(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;
  return S_ISDIR(st.st_mode);
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace tonbo
