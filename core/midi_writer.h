#pragma once
// The Standard MIDI File writer: format 1, a conductor track with the time
// signature and tempo, one track per stream track on its own channel, and for
// the player a silent timing track. Stream ticks are copied unchanged; the
// division is ConversionState.QuarterTicks.

#include <cstdint>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

// The longest delta time written, the largest three-byte quantity: a longer
// wait before a note is cut to it.
inline constexpr uint64_t kMidiMaxDelta = 0x1FFFFF;

void WriteMidi(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in, OutputBuffer& out);

}  // namespace tonbo
