#include "core/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace tonbo {
namespace {

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string Convert(std::string_view in, const char* to, const char* from, std::string_view replacement,
                    std::size_t badStep) {
  // ASCII is the same in both: no converter is opened (the first one is
  // loaded from disk, which costs more than a small conversion).
  if (IsAscii(in)) return std::string(in);
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return std::string(in);
  std::string out;
  char buf[1024];
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    const std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, std::size_t(dst - buf));
    if (r == std::size_t(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: replace the bad piece and go on.
      out.append(replacement);
      const std::size_t step = left < badStep ? left : badStep;
      src += step;
      left -= step;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

bool StrictCp932ToUtf8(std::string_view in, std::string& out) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == iconv_t(-1)) return false;
  out.clear();
  char buf[1024];
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  bool whole = true;
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    const std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, std::size_t(dst - buf));
    if (r == std::size_t(-1) && errno != E2BIG) {
      whole = false;
      break;
    }
  }
  iconv_close(cd);
  return whole;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t WellFormedUtf8At(std::string_view s) {
  const auto c = static_cast<unsigned char>(s[0]);
  const std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0 || n > s.size()) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  const auto c1 = static_cast<unsigned char>(s.size() > 1 ? s[1] : 0);
  // No overlong forms, no surrogates, nothing past U+10FFFF.
  if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
    return 0;
  return n;
}

void AppendEscaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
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
      AppendEscaped(out, c);
      ++i;
      continue;
    }
    out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t n = WellFormedUtf8At(bytes.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string DisplayFileName(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return EscapedUtf8(bytes);
  std::string decoded;
  if (StrictCp932ToUtf8(bytes, decoded)) return EscapedUtf8(decoded);
  return EscapedUtf8(bytes);
}

std::string Cp932ToUtf8(std::string_view sjis) { return Convert(sjis, "UTF-8", "CP932", "\xEF\xBF\xBD", 1); }

std::string Utf8ToCp932(std::string_view utf8) {
  // Step over a whole UTF-8 sequence when a character has no CP932 form;
  // a byte that begins no well-formed sequence is one "?", and the bytes
  // after it are read on their own.
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t n = std::max<std::size_t>(1, WellFormedUtf8At(utf8.substr(i)));
    const std::string_view ch = utf8.substr(i, n);
    out += Convert(ch, "CP932", "UTF-8", "?", ch.size());
    i += ch.size();
  }
  return out;
}

}  // namespace tonbo
