#pragma once
// The system clipboard's text as the converter reads "clip.txt": the text
// in Shift-JIS (as every melody text inside the program), up to its first
// zero byte and at most kMaxClipboardBytes.

#include <cstddef>

#include "core/converter.h"

namespace tonbo::rinka {

inline constexpr std::size_t kMaxClipboardBytes = 1 << 20;

class SystemClipboardText final : public ClipboardTextSource {
 public:
  std::optional<std::vector<uint8_t>> ReadClipboardText() override;
};

// True when the clipboard holds text.
bool ClipboardHoldsText();

}  // namespace tonbo::rinka
