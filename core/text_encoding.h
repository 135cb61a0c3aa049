#pragma once
// Text inside the core is Shift-JIS (code page 932) as in the files; these
// convert at the edges (command line, JSON, UI).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tonbo {

// The first byte of a CP932 double-byte character.
inline bool IsCp932LeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// At most `limit` bytes of CP932 text, cut before a double-byte character
// that would not fit whole.
inline std::string_view Cp932Prefix(std::string_view text, std::size_t limit) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t size = IsCp932LeadByte(uint8_t(text[i])) ? 2 : 1;
    if (i + size > limit) break;
    i += size;
  }
  return text.substr(0, i);
}

// Undecodable bytes become U+FFFD.
std::string Cp932ToUtf8(std::string_view sjis);
// Characters without a CP932 form become "?".
std::string Utf8ToCp932(std::string_view utf8);

// The CP932 text as UTF-8; false when any byte of it is not CP932.
bool StrictCp932ToUtf8(std::string_view in, std::string& out);

// Whether the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// "\xNN" (upper-case hex) for a byte that is not written as it is.
void AppendHexEscape(std::string& out, uint8_t byte);

// A file name (the platform's bytes) as UTF-8 a person can read: as it is
// when it is UTF-8, else from CP932 when the whole name is CP932 (files
// that came from the handsets' own computers), else with each byte that is
// neither written as \xNN. Control characters are written as \xNN too, so
// that no name can move a terminal's cursor or break a window's title.
std::string DisplayFileName(std::string_view bytes);

}  // namespace tonbo
