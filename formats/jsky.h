#pragma once
// J-SKY melody files (".smd", and ".smz" for transfer-prohibited ones): a
// title, then up to four parts of one-byte notes in three octave registers,
// with ties and triplet groups.

#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

void ReadJsky(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);
void WriteJsky(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in, OutputBuffer& out);

// The tempo command's second byte for a tempo: 0x2B (96) .. 0x28 (150).
uint8_t JskyTempoByte(long tempo);

}  // namespace tonbo
