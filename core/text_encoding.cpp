#include "core/text_encoding.h"

#include <algorithm>

#include "core/cp932_table.h"

namespace tonbo {
namespace {

// The character at the start of CP932 text: its code point and length in
// bytes, or length 0 when the bytes there are no character.
struct Cp932Char {
  uint32_t cp = 0;
  std::size_t length = 0;
};

Cp932Char Cp932At(std::string_view s, std::size_t i) {
  const auto b = static_cast<uint8_t>(s[i]);
  if (cp932::kSingleByte[b] != cp932::kNone) return {cp932::kSingleByte[b], 1};
  if (!IsCp932LeadByte(b) || i + 1 >= s.size()) return {};
  const auto t = static_cast<uint8_t>(s[i + 1]);
  if (t < 0x40) return {};
  const uint16_t cp = cp932::kPairs[cp932::PairRow(b) * 192 + (t - 0x40)];
  return cp == cp932::kNone ? Cp932Char{} : Cp932Char{cp, 2};
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | cp >> 6);
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | cp >> 12);
    out += char(0x80 | (cp >> 6 & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// The CP932 text as UTF-8: false at the first bytes that are no character,
// unless `replace` puts U+FFFD for each such byte and goes on.
bool DecodeCp932(std::string_view in, std::string& out, bool replace) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    const Cp932Char c = Cp932At(in, i);
    if (c.length == 0) {
      if (!replace) return false;
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    AppendUtf8(out, c.cp);
    i += c.length;
  }
  return true;
}

// The CP932 bytes of a code point, or nothing (0) when it has none.
uint16_t Cp932Code(uint32_t cp) {
  if (cp < 0x80) return uint16_t(cp);
  const uint32_t* begin = cp932::kEncodings;
  const uint32_t* end = begin + cp932::kEncodingCount;
  const uint32_t* it = std::lower_bound(begin, end, cp << 16);
  return it != end && *it >> 16 == cp ? uint16_t(*it & 0xFFFF) : 0;
}

bool IsDropped(uint32_t cp) {
  for (std::size_t i = 0; i < cp932::kDroppedCount; ++i)
    if (cp >= cp932::kDropped[i][0] && cp <= cp932::kDropped[i][1]) return true;
  return false;
}

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t WellFormedUtf8At(std::string_view s) {
  const auto c = static_cast<unsigned char>(s[0]);
  const std::size_t n = c < 0x80                 ? 1
                        : c >= 0xC2 && c <= 0xDF ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
  if (n == 0 || n > s.size()) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  const auto c1 = static_cast<unsigned char>(s.size() > 1 ? s[1] : 0);
  // No overlong forms, no surrogates, nothing past U+10FFFF.
  if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
    return 0;
  return n;
}

// UTF-8 with control characters and stray bytes escaped.
std::string EscapedUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t n = WellFormedUtf8At(s.substr(i));
    const auto c = static_cast<unsigned char>(s[i]);
    if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F))) {
      AppendHexEscape(out, c);
      ++i;
      continue;
    }
    out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

void AppendHexEscape(std::string& out, uint8_t byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t n = WellFormedUtf8At(bytes.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool StrictCp932ToUtf8(std::string_view in, std::string& out) { return DecodeCp932(in, out, false); }

std::string DisplayFileName(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return EscapedUtf8(bytes);
  std::string decoded;
  if (StrictCp932ToUtf8(bytes, decoded)) return EscapedUtf8(decoded);
  return EscapedUtf8(bytes);
}

std::string Cp932ToUtf8(std::string_view sjis) {
  std::string out;
  DecodeCp932(sjis, out, true);
  return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
  // A character without a CP932 form is one "?"; so is a byte that begins
  // no well-formed sequence, and the bytes after it are read on their own.
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = WellFormedUtf8At(utf8.substr(i));
    if (n == 0) {
      out += '?';
      ++i;
      continue;
    }
    const std::string_view ch = utf8.substr(i, n);
    i += n;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(ch[k]) & 0x3F);
    const uint16_t code = Cp932Code(cp);
    if (IsDropped(cp)) continue;
    if (code == 0 && cp != 0) {
      out += '?';
    } else if (code < 0x100) {
      out += char(code);
    } else {
      out += char(code >> 8);
      out += char(code & 0xFF);
    }
  }
  return out;
}

}  // namespace tonbo
