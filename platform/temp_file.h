#pragma once
// A temporary file created securely (mkstemp) in the system's temporary
// folder and deleted when the object goes.

#include <string>

namespace tonbo {

class TempFile {
 public:
  // `suffix` ends the name (".mid"); path() is empty when creation failed.
  explicit TempFile(const std::string& prefix = "tonbo", const std::string& suffix = "");
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  explicit operator bool() const { return !path_.empty(); }

 private:
  std::string path_;
  std::string error_;
};

}  // namespace tonbo
