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
  // Bytes that begin no UTF-8 character are one "?" each; what follows them is kept.
  EXPECT_EQ(Utf8ToCp932("\xFF\xFE abc"), "?? abc");
  EXPECT_EQ(Utf8ToCp932("a\xE3\x81" "bc"), "a??bc");  // a sequence cut short
}

// File names are bytes: shown as UTF-8 when they are, from CP932 when the
// whole name is CP932, else with the bytes that are neither escaped.
TEST(TextEncoding, FileNamesAreShownInTheEncodingTheyAreIn) {
  struct Case {
    std::string bytes, shown;
  };
  const Case cases[] = {
      {"song.mld", "song.mld"},
      {"とんぼ.mml", "とんぼ.mml"},
      {"\x82\xC6\x82\xF1\x82\xDA.mld", "とんぼ.mld"},   // CP932 from a handset's computer
      {"\xB1\xB2.mml", "ｱｲ.mml"},                          // half-width katakana, not UTF-8
      {"a\xFF" "b.mml", "a\\xFF" "b.mml"},                 // neither: the stray byte escaped
      {"song\xE3.mml", "song\\xE3.mml"},                   // a cut UTF-8 sequence, not CP932 either
      {"\xC0\xAF.mml", "ﾀｯ.mml"},                           // overlong UTF-8 is not UTF-8; it is CP932 kana
      {"bell\x07\x1B[2J.mml", "bell\\x07\\x1B[2J.mml"}, // control characters never reach a terminal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayFileName(c.bytes), c.shown) << c.shown;
    EXPECT_TRUE(IsValidUtf8(DisplayFileName(c.bytes))) << c.shown;
  }
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x8E\xB5"));   // U+1F3B5
}

}  // namespace
}  // namespace tonbo
