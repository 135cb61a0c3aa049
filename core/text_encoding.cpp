#include "core/text_encoding.h"

#include <iconv.h>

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

std::size_t Utf8SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view sjis) { return Convert(sjis, "UTF-8", "CP932", "\xEF\xBF\xBD", 1); }

std::string Utf8ToCp932(std::string_view utf8) {
  // Step over a whole UTF-8 sequence when a character has no CP932 form.
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
    const std::string_view ch = utf8.substr(i, n);
    out += Convert(ch, "CP932", "UTF-8", "?", ch.size());
    i += ch.size();
  }
  return out;
}

}  // namespace tonbo
