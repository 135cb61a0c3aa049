#pragma once
// A temporary file created securely (mkstemp) in the system's temporary
// folder, or in a folder given, and deleted when the object goes. It is
// written only through the descriptor mkstemp gave, never opened again by
// its name, so that nothing put in its place (a link, another file) can
// take the bytes elsewhere.

#include <cstdint>
#include <span>
#include <string>

#include "core/file_io.h"

namespace tonbo {

class TempFile {
 public:
  // `suffix` ends the name (".mid"); `folder` "" is $TMPDIR, else /tmp.
  // path() is empty when creation failed.
  explicit TempFile(const std::string& prefix = "tonbo", const std::string& suffix = "",
                    const std::string& folder = "");
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  // Why creation failed (English), and its errno.
  std::string error() const;
  int errorCode() const { return errorCode_; }
  explicit operator bool() const { return !path_.empty(); }

  // Makes `bytes` the whole content. A write that fails (a full disk)
  // leaves the file empty.
  IoResult Rewrite(std::span<const uint8_t> bytes);

 private:
  std::string path_;
  int errorCode_ = 0;
  int fd_ = -1;
};

}  // namespace tonbo
