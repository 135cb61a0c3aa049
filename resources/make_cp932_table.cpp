// Writes cp932_table.cpp, the tables core/text_encoding converts CP932
// with, from the C library's own "CP932" converter: what every single byte
// and every lead-and-trail pair decodes to, and what every code point of
// the Basic Multilingual Plane encodes to. The programs then convert
// without loading a converter at run time, and a statically linked tonbo
// can convert at all.
//
//   make_cp932_table OUTPUT_FILE

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Marks a table entry that decodes to nothing. main refuses any code point of 0xFFFF or above, so
// a real entry can't be mistaken for it.
constexpr uint16_t kNone = 0xFFFF;

// 0x81..0x9F gives 31 lead bytes and 0xE0..0xFC gives 29, together the 60 rows of the pair table.
bool IsLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The whole of `in` converted, or nothing when the converter stops early.
bool Convert(iconv_t cd, const std::string& in, std::string& out) {
  // Returns the converter to its initial state, so that a conversion that failed earlier can't
  // affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Ample for the inputs here, which are at most four bytes long; an overflow would make iconv
  // fail, not cut the result short.
  char buf[16];
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char* dst = buf;
  std::size_t room = sizeof buf;
  if (iconv(cd, &src, &left, &dst, &room) == std::size_t(-1) || left != 0) return false;
  out.assign(buf, std::size_t(dst - buf));
  return true;
}

// One code point from UTF-8; -1 when `s` is not exactly one.
long DecodeOne(const std::string& s) {
  // Through unsigned char, since a plain char may be signed and bytes from 0x80 up would turn
  // negative.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.size() == 1 && b(0) < 0x80) return b(0);
  // The length must agree with the first byte, so two ASCII characters, also two bytes long, fall
  // through to -1. Four-byte sequences do too, which keeps code points past 0xFFFF out of the
  // tables.
  if (s.size() == 2 && (b(0) & 0xE0) == 0xC0) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  if (s.size() == 3 && (b(0) & 0xF0) == 0xE0) return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  return -1;
}

std::string EncodeOne(long cp) {
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | cp >> 6);
    s += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += char(0xE0 | cp >> 12);
    s += char(0x80 | (cp >> 6 & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xF0 | cp >> 18);
    s += char(0x80 | (cp >> 12 & 0x3F));
    s += char(0x80 | (cp >> 6 & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
  return s;
}

int Fail(const char* why) {
  std::fprintf(stderr, "make_cp932_table: %s\n", why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: make_cp932_table OUTPUT_FILE");
  iconv_t decode = iconv_open("UTF-8", "CP932");
  iconv_t encode = iconv_open("CP932", "UTF-8");
  if (decode == iconv_t(-1) || encode == iconv_t(-1)) return Fail("the C library has no CP932 converter");

  std::vector<uint16_t> single(256, kNone);
  // Rows of 192 cover the trail bytes 0x40..0xFF.
  std::vector<uint16_t> pairs(60 * 192, kNone);  // lead index, trail - 0x40
  std::string out;
  int decoded = 0;
  for (int b = 0; b < 256; ++b) {
    // A lead byte on its own is an incomplete sequence, so Convert fails and its entry stays
    // kNone.
    if (Convert(decode, std::string(1, char(b)), out)) {
      if (IsLead(b)) return Fail("a lead byte decodes alone");
      const long cp = DecodeOne(out);
      // ASCII has to decode to itself, 0x5C and 0x7E included.
      if (cp < 0 || cp >= kNone || (b < 0x80 && cp != b)) return Fail("a single byte decodes unexpectedly");
      single[std::size_t(b)] = uint16_t(cp);
    }
    for (int t = 0; t < 256; ++t) {
      // Braces make a string of exactly these two bytes, a zero byte included.
      const std::string pair{char(b), char(t)};
      if (!Convert(decode, pair, out)) continue;
      const long cp = DecodeOne(out);
      // Behind a byte that leads no pair, the follower must decode separately. The result is then
      // two characters, for which DecodeOne gives -1.
      if (!IsLead(b)) {
        if (cp >= 0) return Fail("a byte that leads no pair decodes as one with its follower");
        continue;  // two single bytes
      }
      if (t < 0x40 || cp < 0 || cp >= kNone) return Fail("a pair decodes unexpectedly");
      // The second lead range follows the first at row 31. For 0x82 0xA0 the index is 1 * 192 +
      // 0x60 = 288; the last, 0xFC 0xFF, is 59 * 192 + 191 = 11519, the end of the table.
      pairs[std::size_t((b <= 0x9F ? b - 0x81 : b - 0xE0 + 31) * 192 + t - 0x40)] = uint16_t(cp);
      ++decoded;
    }
  }

  std::vector<std::pair<long, int>> encodings;  // code point, CP932 code
  std::vector<std::pair<long, long>> dropped;   // ranges of code points written as nothing
  // Ascending order leaves `encodings` sorted by code point and lets neighbouring dropped ones
  // merge. ASCII is left out and checked below; surrogates have no valid UTF-8 form. The planes
  // above 0xFFFF are tried too, since an entry has only 16 bits for its code point.
  for (long cp = 0x80; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (!Convert(encode, EncodeOne(cp), out)) continue;
    if (out.empty()) {
      if (!dropped.empty() && dropped.back().second == cp - 1)
        dropped.back().second = cp;
      else
        dropped.push_back({cp, cp});
    } else if (cp > 0xFFFF)
      return Fail("a code point past the Basic Multilingual Plane encodes");
    else if (out.size() == 1)
      encodings.push_back({cp, static_cast<unsigned char>(out[0])});
    else if (out.size() == 2)
      encodings.push_back({cp, static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1])});
    else
      return Fail("a code point encodes to more than two bytes");
  }
  for (int c = 0; c < 0x80; ++c)
    if (!Convert(encode, std::string(1, char(c)), out) || out != std::string(1, char(c)))
      return Fail("ASCII does not encode as itself");

  // Opened only once every check has passed, so a converter that fails them leaves an existing
  // output file untouched.
  FILE* f = std::fopen(argv[1], "w");
  if (!f) return Fail("cannot write the output file");
  std::fprintf(f, "// Written by make_cp932_table from the C library's CP932 converter: %d pairs decode.\n", decoded);
  std::fprintf(f, "#include \"core/cp932_table.h\"\n\nnamespace tonbo::cp932 {\n\n");
  auto table = [&](const char* decl, const std::vector<uint16_t>& v) {
    std::fprintf(f, "%s = {", decl);
    for (std::size_t i = 0; i < v.size(); ++i) std::fprintf(f, "%s0x%04X,", i % 12 ? " " : "\n    ", v[i]);
    std::fprintf(f, "\n};\n\n");
  };
  table("const uint16_t kSingleByte[256]", single);
  table("const uint16_t kPairs[60 * 192]", pairs);
  std::fprintf(f, "const uint32_t kEncodings[%zu] = {", encodings.size());
  // Code point in the high 16 bits, CP932 code in the low: U+3042 with code 0x82A0 is written as
  // 0x304282A0. Single-byte codes get leading zeros.
  for (std::size_t i = 0; i < encodings.size(); ++i)
    std::fprintf(f, "%s0x%04lX%04X,", i % 8 ? " " : "\n    ", encodings[i].first, unsigned(encodings[i].second));
  std::fprintf(f, "\n};\nconst std::size_t kEncodingCount = %zu;\n\n", encodings.size());
  std::fprintf(f, "const uint32_t kDropped[][2] = {");
  for (const auto& [first, last] : dropped) std::fprintf(f, "{0x%lX, 0x%lX}, ", first, last);
  // The closing {1, 0} is an empty range that keeps the array from having no elements when nothing
  // was dropped; kDroppedCount leaves it out.
  std::fprintf(f, "{1, 0}};\nconst std::size_t kDroppedCount = %zu;\n\n}  // namespace tonbo::cp932\n", dropped.size());
  // Buffered output may reach the disk only here, so the result of fclose decides whether the run
  // succeeded.
  const bool written = std::fclose(f) == 0;
  iconv_close(decode);
  iconv_close(encode);
  return written ? 0 : Fail("cannot write the output file");
}
