#pragma once
// i-melody mail text: the file in base64 after a "--B:M" marker line, in
// lines of 72 characters; and the decoder for it and for the X-PmailDX
// base64 text without a marker.

#include <cstdint>
#include <span>

#include "core/buffer.h"

namespace tonbo {

enum class MailDecodeMode { Mld = 0, Dat = 1 };

// The output needs 2 x data length + 10 bytes.
void EncodeMailBase64(std::span<const uint8_t> data, FixedBuffer& out);
// The output needs the text's length.
void DecodeMailBase64(std::span<const uint8_t> text, FixedBuffer& out, MailDecodeMode mode);

}  // namespace tonbo
