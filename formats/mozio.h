#pragma once
// MOZIO and dot-i melody text (".mmd", ".mel", ".sml"):
//   <MEL=c,title,t,tokens><HMEL=1,0,0,tokens><HMEL=2,0,0,tokens>
// with a copy flag c, an escaped title, a tempo code t and three-character
// note tokens (note, octave, length). At most three parts are written.

#include <array>
#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

// The tempo of each code "0".."9"; a tempo is written as the first code
// whose tempo it does not exceed, above 150 as code 9. The settings dialog
// steps its tempo through the same values.
inline constexpr std::array<int, 10> kMozioTempos{60, 72, 84, 96, 108, 114, 126, 138, 150, 168};

int MozioTempoCode(long tempo);

void ReadMozio(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);
void WriteMozio(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in,
                OutputBuffer& out);

}  // namespace tonbo
