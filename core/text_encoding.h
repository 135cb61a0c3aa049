#pragma once
// Text inside the core is Shift-JIS (code page 932) as in the files; these
// convert at the edges (command line, JSON, UI).

#include <string>
#include <string_view>

namespace tonbo {

// Undecodable bytes become U+FFFD.
std::string Cp932ToUtf8(std::string_view sjis);
// Characters without a CP932 form become "?".
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace tonbo
