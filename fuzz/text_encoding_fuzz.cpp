// CP932 and UTF-8 through the tables on arbitrary bytes: every result is
// well-formed (UTF-8 out of CP932, file names shown), and CP932 text that
// decodes without a replacement encodes back to text that decodes the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text_encoding.h"

using namespace tonbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string utf8 = Cp932ToUtf8(bytes);
  if (!IsValidUtf8(utf8) || !IsValidUtf8(DisplayFileName(bytes))) std::abort();
  const std::string sjis = Utf8ToCp932(bytes);
  if (sjis.size() > 2 * size) std::abort();
  if (utf8.find("\xEF\xBF\xBD") == std::string::npos && Cp932ToUtf8(Utf8ToCp932(utf8)) != utf8) std::abort();
  return 0;
}
