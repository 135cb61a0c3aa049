#pragma once
// The MML document reader: the editor's own save format, a compact music
// macro language over Shift-JIS text. It never fails: unknown bytes are
// skipped, numbers are clamped into range, and reading stops quietly at the
// stream's bounds.
//
// For speed, a note's or rest's length in the shapes tunes use (a sharp or
// flat, elements of two digits and a dot joined by "&" or "^") is read
// from an eight-byte window without branching on the shape; any other
// shape, and the last bytes of the text, are read the general way with the
// same result.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/byte_reader.h"
#include "core/conversion_state.h"

namespace tonbo {

// A parsed MML value and how many bytes of text it took.
struct MmlParsed {
  int64_t value = 0;
  std::size_t consumed = 0;
};

// A number at text.pos(): optional "-" or "+", then digits (ASCII,
// full-width, or "全" as 1), clamped to min..max; 0 before clamping when
// there is no digit. The sign counts as consumed.
MmlParsed ParseMmlNumber(const ByteReader& text, int64_t min, int64_t max);

// A length at text.pos() in ticks of 960 per whole note: elements
// "n", "n.", "n*m" joined by "&" or "^" and summed; an element with no
// number takes `fallback`. Nothing consumed gives `fallback`.
MmlParsed ParseMmlLength(const ByteReader& text, int64_t fallback);

void ReadMml(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);

}  // namespace tonbo
