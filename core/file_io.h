#pragma once
// Whole-file reads, and every write under one contract:
//  - an existing regular file is replaced atomically: written whole to an
//    unnamed file in its folder, which takes its permission bits, owner and
//    group (as far as the user may set them), is linked in under a
//    temporary name and at once renamed over it, so a failed write never
//    destroys the file that was there;
//  - a new file is written unnamed (O_TMPFILE, created with mode 0666,
//    which the umask narrows) and linked in under its name only when whole,
//    so not even SIGKILL leaves part of one under a final name; where the
//    file system refuses unnamed files, it is made under its name and
//    removed on any failure, and a replacement goes through a named
//    temporary file;
//  - an existing device or FIFO is written to directly;
//  - a symbolic link's target is what gets replaced or created, but a link
//    in a sticky world-writable folder (as /tmp is) is followed only when it
//    belongs to the writer or to the folder's owner, the rule the kernel's
//    protected-symlinks setting applies to the links it follows itself;
//  - a file the person may not write by its mode (for root: a file with no
//    write bit at all), or one on a read-only file system, is not replaced
//    unless the options say so.
// Temporary files and new files not yet complete that carry a name are
// registered while they do, so that a program's signal handling can remove
// them (RemoveUnfinishedFiles), or hold its signals back until they are
// whole or gone (HoldSignalsWhileNamed).

#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tonbo {

// What kind of failure an IoResult reports. A failure is a value (its kind,
// the file and the errno) that each program words in its own language:
// the windows in Japanese (ReasonText), tonbo and the logs in English
// (EnglishReason, and tonbo's sentences in cli/messages.h).
enum class IoProblem {
  None,
  System,          // the system refused: `code` holds the errno
  Empty,           // the file holds no byte
  TooLarge,        // larger than any melody: not read
  IsFolder,        // a folder where a file was meant
  NotRegularFile,  // a FIFO, socket or device where only a regular file is read
  WriteProtected,  // the person may not write the file, or its file system is read-only
  UnsafeLink,      // a link in a shared sticky folder that belongs to someone else
};

struct IoResult {
  bool ok = true;
  IoProblem problem = IoProblem::None;
  int code = 0;  // the errno behind it, where there is one
  // The file it is about: the path read, or the name written to; for a
  // write refused at a link's target or at an unsafe link, that file.
  std::string path;
  std::string owner;  // UnsafeLink: the login name (or number) of the link's owner
  // Only for a failure that is none of a file's (a synthesiser's, an
  // encoder's, ...): what went wrong, in English. The failures of reading
  // and writing files leave it empty.
  std::string error;
  explicit operator bool() const { return ok; }
  static IoResult Of(IoProblem problem, int code, std::string path) {
    IoResult r;
    r.ok = false;
    r.problem = problem;
    r.code = code;
    r.path = std::move(path);
    return r;
  }
  static IoResult Failure(std::string why, int code = 0) {
    IoResult r = Of(IoProblem::System, code, {});
    r.error = std::move(why);
    return r;
  }
};

struct ReadOptions {
  // Only a regular file is read: a FIFO, socket or device is refused at
  // once (NotRegularFile) and never opened in a way that could wait, as a
  // window must never block on a path it was given.
  bool regularFilesOnly = false;
};

struct ReadResult {
  std::vector<uint8_t> bytes;  // the whole file when status is ok (never empty then)
  IoResult status;
};

// A failure names `path` and, where the system gave one, the errno.
ReadResult ReadFile(const std::string& path, ReadOptions options = {});
// The whole file, or nothing when it cannot be read or is empty.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path);

struct WriteOptions {
  // An existing file (or device) is left alone: Open fails with EEXIST.
  bool keepExisting = false;
  // A write-protected file is replaced all the same (tonbo's --force).
  bool replaceProtected = false;
};

// What writing to a path would meet, for a question asked before it is done.
struct OutputTarget {
  enum class Kind { New, File, Device, Folder };
  Kind kind = Kind::New;
  std::string path;             // the file written: the path with its links followed
  bool writeProtected = false;  // File: the person may not write it (see WriteOptions)
  IoResult refusal;             // not ok when the path cannot be followed (an unsafe link, a loop, ...)
};
OutputTarget InspectOutput(const std::string& path);

// One output being written under the contract above. Dropped before
// Commit, it removes what it wrote and leaves the old file as it was.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Abort(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  IoResult Open(const std::string& path, WriteOptions options = {});
  // Standard output, written from where it stands; never closed or removed.
  void OpenStandardOutput();

  IoResult Write(std::span<const uint8_t> bytes);
  // Whether bytes already written can be written again (a header filled in
  // last): a regular file, not opened for appending.
  bool CanSeek() const { return seekable_; }
  // Bytes at `offset` from the start of what this output wrote.
  IoResult WriteAt(uint64_t offset, std::span<const uint8_t> bytes);

  // Puts the written file in its place.
  IoResult Commit();
  // Removes the temporary or new file; the old file stays as it was.
  void Abort();

 private:
  // Unnamed: an O_TMPFILE file, linked in at Commit (replacing `target_`
  // when `replaces_`); Create and Replace: the named ways where the file
  // system has no unnamed files.
  enum class Kind { Closed, Unnamed, Create, Replace, Direct, StandardOutput };
  // A failure of the system's (errno) about the file named given_.
  IoResult Fail(int err) const;
  IoResult OpenTarget(const OutputTarget& target, const struct ::stat& st, WriteOptions options);
  // The new file's descriptor, unnamed where the file system allows it.
  IoResult Start(bool replacing);
  // Gives the file being written the mode, owner and group of the one it replaces.
  void TakeOwnership(unsigned uid, unsigned gid, unsigned mode);
  IoResult LinkIn();
  IoResult LinkOver();
  void LetGoOfReplaced();
  // The named file that goes again if the write does not end well.
  const std::string& Unfinished() const { return kind_ == Kind::Replace ? temp_ : target_; }

  Kind kind_ = Kind::Closed;
  int fd_ = -1;
  std::string given_;      // the name the output was opened by
  std::string target_;     // the file that ends up written (a link resolved)
  std::string temp_;       // Replace: the temporary file beside the target
  bool replaces_ = false;  // Unnamed: an existing file is renamed over
  bool keepExisting_ = false;
  int replaced_ = -1;  // the file there before, held (O_PATH) until the rename
  bool seekable_ = false;
  int64_t start_ = 0;  // where this output began in the file
};

IoResult WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, WriteOptions options = {});

// Writes all of `bytes` to `fd`, at offset `at` (pwrite) or, for -1, where
// the descriptor stands, going on after an interruption. false with errno
// set when it cannot (ENOSPC where the system takes nothing and says not why).
bool WriteAll(int fd, std::span<const uint8_t> bytes, int64_t at = -1);

// For a signal that ends the program: removes every temporary or new file
// still being written under a name, and lets no other be started. It does
// not return the files' registry, so call it only on the way out.
void RemoveUnfinishedFiles();

// For a program that lets the signals `held` end it as they would, with no
// thread of its own waiting for them: from now on they wait while the
// thread that writes a file has one registered, so that they end the
// program only once that file is whole under its name or gone. Call before
// any other thread starts.
void HoldSignalsWhileNamed(const sigset_t& held);

bool IsFolderOrMissing(const std::string& path);
// Whether both paths name one existing file (through links, hard links too).
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace tonbo
