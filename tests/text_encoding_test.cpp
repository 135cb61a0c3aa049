// Shift-JIS (CP932) and UTF-8 at the edges: ASCII through unchanged, the
// rest through the converter, bad bytes and unmappable characters replaced.
#include "core/text_encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>

namespace tonbo {
namespace {

// The C library's converter, which the tables were written from, used the
// way the conversions are described: a piece it cannot convert becomes
// `replacement` and `badStep` bytes are stepped over.
std::string ByLibrary(iconv_t cd, std::string_view in, std::string_view replacement, std::size_t badStep) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  char buf[256];
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    const std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, std::size_t(dst - buf));
    if (r == std::size_t(-1) && errno != E2BIG) {
      out.append(replacement);
      const std::size_t step = std::min(left, badStep);
      src += step;
      left -= step;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

std::string Utf8Of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += {char(0xC0 | cp >> 6), char(0x80 | (cp & 0x3F))};
  } else if (cp < 0x10000) {
    s += {char(0xE0 | cp >> 12), char(0x80 | (cp >> 6 & 0x3F)), char(0x80 | (cp & 0x3F))};
  } else {
    s += {char(0xF0 | cp >> 18), char(0x80 | (cp >> 12 & 0x3F)), char(0x80 | (cp >> 6 & 0x3F)),
          char(0x80 | (cp & 0x3F))};
  }
  return s;
}

// Every byte, every pair of bytes (each lead byte with every follower, and
// so every one of the code page's double-byte characters) and every code
// point converts as the C library's converter converts it.
TEST(TextEncoding, EveryCodeConvertsAsTheLibraryConverterDoes) {
  iconv_t decode = iconv_open("UTF-8", "CP932");
  iconv_t encode = iconv_open("CP932", "UTF-8");
  ASSERT_NE(decode, iconv_t(-1));
  ASSERT_NE(encode, iconv_t(-1));
  int characters = 0;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      // The pair alone, and between letters, where a bad pair's follower reads on.
      for (const std::string& text : {std::string{char(a), char(b)}, std::string{'x', char(a), char(b), 'y'}}) {
        const std::string ours = Cp932ToUtf8(text);
        ASSERT_EQ(ours, ByLibrary(decode, text, "\xEF\xBF\xBD", 1)) << std::hex << a << " " << b;
      }
      const std::string pair{char(a), char(b)};
      const std::string utf8 = Cp932ToUtf8(pair);
      if (IsCp932LeadByte(uint8_t(a)) && utf8.find("\xEF\xBF\xBD") == std::string::npos) {
        ++characters;
        EXPECT_EQ(Utf8ToCp932(utf8), ByLibrary(encode, utf8, "?", utf8.size())) << std::hex << a << " " << b;
      }
    }
    const std::string one(1, char(a));
    EXPECT_EQ(Cp932ToUtf8(one), ByLibrary(decode, one, "\xEF\xBF\xBD", 1)) << std::hex << a;
  }
  EXPECT_GT(characters, 7000);
  for (uint32_t cp = 0; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = Utf8Of(cp);
    ASSERT_EQ(Utf8ToCp932(utf8), ByLibrary(encode, utf8, "?", utf8.size())) << std::hex << cp;
  }
  // Malformed UTF-8: each byte that begins no well-formed sequence is one
  // "?", and the bytes after it are read on their own (none is swallowed).
  // clang-format off
  const std::pair<std::string, std::string> malformed[] = {
      {"\x80", "?"},          {"\xC0\xAF", "??"},          {"\xE3\x41\x42", "?AB"}, {"\xED\xA0\x80", "???"},
      {"\xF4\x90\x80\x80", "????"}, {"\xFF", "?"}, {"a\xE3\x81", "a??"},
  };
  // clang-format on
  for (const auto& [bad, expected] : malformed) EXPECT_EQ(Utf8ToCp932(bad), expected) << bad;
  iconv_close(decode);
  iconv_close(encode);
}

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
      {"\xB1", "ｱ"},                  // half-width katakana: single bytes above 0x80
      {"T\xDD", "Tﾝ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp932ToUtf8(c.sjis), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToCp932(c.utf8), c.sjis) << c.utf8;
  }
}

TEST(TextEncoding, WhatCannotBeConvertedIsReplaced) {
  EXPECT_EQ(Cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");  // a lead byte at the end
  EXPECT_EQ(Utf8ToCp932("a\xE2\x82\xAC"
                        "b"),
            "a?b");  // the euro sign has no CP932 form
  // Bytes that begin no UTF-8 character are one "?" each; what follows them is kept.
  EXPECT_EQ(Utf8ToCp932("\xFF\xFE abc"), "?? abc");
  EXPECT_EQ(Utf8ToCp932("a\xE3\x81"
                        "bc"),
            "a??bc");  // a sequence cut short
}

// File names are bytes: shown as UTF-8 when they are, from CP932 when the
// whole name is CP932, else with the bytes that are neither escaped.
TEST(TextEncoding, FileNamesAreShownInTheEncodingTheyAreIn) {
  struct Case {
    std::string bytes, shown;
  };
  // clang-format off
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
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayFileName(c.bytes), c.shown) << c.shown;
    EXPECT_TRUE(IsValidUtf8(DisplayFileName(c.bytes))) << c.shown;
  }
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // a surrogate
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x8E\xB5"));   // U+1F3B5
}

}  // namespace
}  // namespace tonbo
