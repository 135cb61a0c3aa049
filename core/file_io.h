#pragma once
// Whole-file reads and writes. A write goes to a temporary file in the same
// folder that is renamed over the target, so a failed write never destroys
// the file that was there.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tonbo {

struct IoResult {
  bool ok = true;
  std::string error;  // what went wrong, for the user
  explicit operator bool() const { return ok; }
  static IoResult Failure(std::string why) { return {false, std::move(why)}; }
};

// The whole file, or nothing when it cannot be read or is empty.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, std::string* error = nullptr);

IoResult WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes);

bool IsFolderOrMissing(const std::string& path);

}  // namespace tonbo
