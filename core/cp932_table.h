#pragma once
// The CP932 code page as tables, written at build time from the C library's
// own converter (resources/make_cp932_table.cpp), so that converting needs
// no converter loaded at run time. core/text_encoding reads them; nothing
// else should.

#include <cstddef>
#include <cstdint>

namespace tonbo::cp932 {

inline constexpr uint16_t kNone = 0xFFFF;

// The code point of each byte read alone; kNone for lead bytes and bytes
// that are no character.
extern const uint16_t kSingleByte[256];
// The code point of each lead-and-trail pair: row PairRow(lead), column
// trail - 0x40; kNone where the pair is no character.
extern const uint16_t kPairs[60 * 192];
inline constexpr int PairRow(uint8_t lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31; }
// (code point << 16) | CP932 code, for every code point above ASCII that
// has a CP932 form, in rising order of code point; a code below 0x100 is
// one byte.
extern const uint32_t kEncodings[];
extern const std::size_t kEncodingCount;
// Ranges of code points (first, last) that are written as nothing at all
// (the tag characters).
extern const uint32_t kDropped[][2];
extern const std::size_t kDroppedCount;

}  // namespace tonbo::cp932
