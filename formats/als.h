#pragma once
// ALS, the one-voice melodies of PDX handsets: a title, a tempo byte, then
// per note or rest one or more length codes followed by one pitch byte.
// Consecutive length codes add up and the pitch byte applies to their sum.

#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

// Ticks (960 per whole note) of a length code 0xC0..0xDF; 0 for other bytes.
int AlsCodeTicks(uint8_t code);

// ALS bytes into a one-track stream. A pitch byte that keeps the previous
// note's pitch reads as a rest before any note.
void ReadAls(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);

// The first track of the stream into ALS bytes, with the three handset
// options of ExportSettings and 0xA1 block marks about every 250 bytes.
void WriteAls(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in, OutputBuffer& out);

}  // namespace tonbo
