#pragma once
// Pana-melody files (".pmd") of the 623P handset: 4-bit tokens of length,
// note and octave, up to three parts, one instrument block per part.
// For speed the reader takes the usual two tokens in three bytes at once;
// only what ends a part inside such a pair goes through its nibble queue.

#include <array>
#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

void ReadPmd(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);
void WritePmd(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in, OutputBuffer& out);

// The three bytes of an instrument block for ExportSettings.Instrument
// (0 and unknown numbers give the synth).
std::array<uint8_t, 3> PmdInstrumentBytes(int instrument);
// The General MIDI program the reader gives a part for an instrument
// block's bytes, or -1 when it ignores the block.
int PmdProgramFor(uint8_t a, uint8_t b, uint8_t c);

}  // namespace tonbo
