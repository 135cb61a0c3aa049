#pragma once
// Whole-file reads, and every write under one contract:
//  - an existing regular file is replaced atomically: written whole to a
//    temporary file beside it, which takes its permission bits, owner and
//    group (as far as the user may set them) and is then renamed over it, so
//    a failed write never destroys the file that was there;
//  - a new file is written directly (created with mode 0666, which the
//    umask narrows) and removed on any failure;
//  - an existing device or FIFO is written to directly;
//  - a symbolic link's target is what gets replaced or created.
// Temporary files and new files not yet complete are registered while they
// are written, so that a program's signal handling can remove them
// (RemoveUnfinishedFiles).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tonbo {

struct IoResult {
  bool ok = true;
  std::string error;  // what went wrong, for the user
  int code = 0;       // the errno behind it, where there is one
  explicit operator bool() const { return ok; }
  static IoResult Failure(std::string why, int code = 0) { return {false, std::move(why), code}; }
};

// The whole file, or nothing when it cannot be read or is empty.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, std::string* error = nullptr);

struct WriteOptions {
  // An existing file (or device) is left alone: Open fails with EEXIST.
  bool keepExisting = false;
};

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
  enum class Kind { Closed, Replace, Create, Direct, StandardOutput };
  IoResult Fail(const std::string& why);
  // A new file at `path`, unless something is there; errno says why not.
  bool Create(const std::string& path);
  void LetGoOfReplaced();
  // The file that goes again if the write does not end well.
  const std::string& Unfinished() const { return kind_ == Kind::Replace ? temp_ : target_; }

  Kind kind_ = Kind::Closed;
  int fd_ = -1;
  std::string target_;  // the file that ends up written (a link resolved)
  std::string temp_;    // Replace: the temporary file beside the target
  int replaced_ = -1;   // Replace: the file there before, held (O_PATH) until the rename
  bool seekable_ = false;
  int64_t start_ = 0;   // where this output began in the file
};

IoResult WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, WriteOptions options = {});

// For a signal that ends the program: removes every temporary or new file
// still being written, and lets no other be started. It does not return
// the files' registry, so call it only on the way out.
void RemoveUnfinishedFiles();

bool IsFolderOrMissing(const std::string& path);
// Whether both paths name one existing file (through links, hard links too).
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace tonbo
