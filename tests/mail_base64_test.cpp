// Base64 mail text: the "--B:M" marker, lines of 72 characters, the "="
// padding, and the two decoding modes.
#include "formats/mail_base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tonbo {
namespace {

// Checks the mail Base64 encoder and decoder against fixed texts, then against each other. Encode
// and Decode wrap the span and buffer interface so that the tests can compare plain strings, and
// both size their output buffer from the input length. Encoding is pinned by exact bodies and line
// lengths, decoding by a table of named cases run in two modes: Mld yields nothing before the
// marker, Dat decodes from the first byte.
std::span<const uint8_t> Span(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }
std::string Text(const FixedBuffer& b) { return std::string(b.view().begin(), b.view().end()); }

// The room covers the 7-byte marker line, four characters for each started group of three bytes,
// and a line break per 54 bytes. It is tightest at one byte: 7 + 4 = 11 of 12.
std::string Encode(std::string_view data) {
  FixedBuffer out(2 * data.size() + 10);
  EncodeMailBase64(Span(data), out);
  return Text(out);
}

// The text's own length is room enough, since four characters give at most three bytes.
std::string Decode(std::string_view text, MailDecodeMode mode = MailDecodeMode::Mld) {
  FixedBuffer out(text.size());
  DecodeMailBase64(Span(text), out, mode);
  return Text(out);
}

TEST(MailBase64Encode, AlphabetAndPadding) {
  // clang-format off
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="}};
  // clang-format on
  for (const auto& [data, body] : cases) EXPECT_EQ(Encode(data), "--B:M\r\n" + body) << data;
}

TEST(MailBase64Encode, LinesOf72Characters) {
  // 54 bytes fill one line exactly: the line break follows it.
  const std::string full = Encode(std::string(54, 'x'));
  // 7 for the marker line, 54 / 3 * 4 = 72 characters and 2 for the line break.
  EXPECT_EQ(full.size(), 81u);
  EXPECT_EQ(full.substr(79), "\r\n");
  // 55 bytes: one more line of two characters and "==".
  const std::string over = Encode(std::string(55, 'x'));
  EXPECT_EQ(over.size(), 85u);
  EXPECT_EQ(over.substr(0, 81), full);
  // 'x' is 0x78: its upper six bits, 30, give 'e', and the two left over, padded with zeros, give
  // 'A'.
  EXPECT_EQ(over.substr(81), "eA==");
  // Two full lines, each with its line break.
  const std::string two = Encode(std::string(108, 'x'));
  EXPECT_EQ(two.size(), 7u + 72 + 2 + 72 + 2);
  EXPECT_EQ(two.substr(7 + 72, 2), "\r\n");
  EXPECT_EQ(two.substr(two.size() - 2), "\r\n");
}

TEST(MailBase64Encode, NothingGivesTheMarkerLine) { EXPECT_EQ(Encode(""), "--B:M\r\n"); }

struct DecodeCase {
  // Becomes the suffix of the test's name, so it must be unique and hold just letters, digits or
  // underscores.
  const char* name;
  std::string text;
  MailDecodeMode mode;
  std::string data;
};

class MailBase64Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(MailBase64Decode, GivesTheBytes) { EXPECT_EQ(Decode(GetParam().text, GetParam().mode), GetParam().data); }

constexpr auto kMld = MailDecodeMode::Mld;
constexpr auto kDat = MailDecodeMode::Dat;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, MailBase64Decode,
    testing::Values(DecodeCase{"Empty", "", kMld, ""},
                    DecodeCase{"WithoutMarkerNothing", "Zm9vYmFy", kMld, ""},
                    DecodeCase{"AfterMarker", "--B:M\r\nZm9vYmFy", kMld, "foobar"},
                    DecodeCase{"TextBeforeMarkerIgnored", "Subject: Zm9v\r\n\r\n--B:M\r\nYmFy", kMld, "bar"},
                    DecodeCase{"LineBreaksAnywhere", "--B:M\r\nZm\r\n9v\nYm\rFy", kMld, "foobar"},
                    DecodeCase{"MissingPadding", "--B:M\r\nZm8", kMld, "fo"},
                    DecodeCase{"MissingPaddingOfOne", "--B:M\r\nZg", kMld, "f"},
                    DecodeCase{"ExtraPadding", "--B:M\r\nZg=====\r\n==", kMld, "f"},
                    DecodeCase{"PaddingInsideIsSkipped", "--B:M\r\nZm==9v", kMld, "foo"},
                    // Six bits left over make no byte.
                    DecodeCase{"OneCharacterOver", "--B:M\r\nZm9vY", kMld, "foo"},
                    // A marker anywhere is skipped, not decoded.
                    DecodeCase{"SecondMarkerSkipped", "--B:MZm9v--B:MYmFy", kMld, "foobar"},
                    DecodeCase{"DatFromTheStart", "Zm9vYmFy", kDat, "foobar"},
                    DecodeCase{"DatSkipsAMarker", "Zm9v\r\n--B:MYmFy", kDat, "foobar"},
                    DecodeCase{"DatSkipsOtherBytes", "Zm9v YmFy!", kDat, "foobar"}),
    [](const auto& c) { return std::string(c.param.name); });
// clang-format on

TEST(MailBase64, EncodeThenDecodeIsTheIdentity) {
  // The fixed seed gives the same data on each run, so a failing length can be reproduced.
  std::mt19937 rng(1);
  std::vector<std::size_t> lengths;
  // Takes in every remainder modulo 3 and the full-line lengths 54, 108, 162, 216 and 270.
  for (std::size_t n = 0; n <= 300; ++n) lengths.push_back(n);
  lengths.push_back(4096);
  lengths.push_back(0x20000);
  for (std::size_t n : lengths) {
    std::string data(n, '\0');
    for (char& c : data) c = char(rng());
    const std::string text = Encode(data);
    // The same bound that Encode allocates.
    EXPECT_LE(text.size(), 2 * n + 10);
    ASSERT_EQ(Decode(text), data) << n;
    // The DAT mode skips the marker and reads the same bytes.
    ASSERT_EQ(Decode(text, kDat), data) << n;
  }
}

}  // namespace
}  // namespace tonbo
