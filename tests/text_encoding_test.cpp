// Shift-JIS (CP932) and UTF-8 at the edges: ASCII through unchanged, the
// rest through the converter, bad bytes and unmappable characters replaced.
#include "core/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace tonbo {
namespace {

TEST(TextEncoding, EveryAsciiByteIsTheSameInBoth) {
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii += char(c);  // the backslash and tilde too
  EXPECT_EQ(Cp932ToUtf8(ascii), ascii);
  EXPECT_EQ(Utf8ToCp932(ascii), ascii);
  EXPECT_EQ(Cp932ToUtf8(""), "");
}

TEST(TextEncoding, JapaneseTextBesideAsciiIsConvertedBothWays) {
  struct Case {
    std::string sjis, utf8;
  };
  const Case cases[] = {
      {"\x82\xC6\x82\xF1\x82\xDA", "とんぼ"},
      {"'\x82\xC6\x82\xF1\x82\xDA' Waltz", "'とんぼ' Waltz"},
      {"\x83\x8F\x83\x8B\x83\x63", "ワルツ"},
      {"\x81\x60 \x87\x40", "～ ①"},  // the characters that need CP932 rather than plain Shift-JIS
      {"\xB1", "ｱ"},                 // half-width katakana: single bytes above 0x80
      {"T\xDD", "Tﾝ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp932ToUtf8(c.sjis), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToCp932(c.utf8), c.sjis) << c.utf8;
  }
}

TEST(TextEncoding, WhatCannotBeConvertedIsReplaced) {
  EXPECT_EQ(Cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");  // a lead byte at the end
  EXPECT_EQ(Utf8ToCp932("a\xE2\x82\xAC" "b"), "a?b");   // the euro sign has no CP932 form
}

}  // namespace
}  // namespace tonbo
