#pragma once
// Chara-melody, a one-voice text melody: a title line, the header "]]" or
// "*6*6", a tempo digit, then three-character tokens (length, note,
// octave). The note and octave "00" are a rest and "01" a tie that
// continues the token before it.

#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

// The tempo of each tempo digit "0".."9".
inline constexpr int kCmdTempos[10] = {60, 72, 84, 96, 108, 114, 126, 138, 150, 168};

// Chara-melody text into a one-track stream. A tie token before any note
// continues a rest.
void ReadCmd(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);

// The first track of the stream into chara-melody text: the title line from
// the source's title, then ExportSettings.Title as the header.
void WriteCmd(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in, OutputBuffer& out);

}  // namespace tonbo
