#pragma once
// The Standard MIDI File writer: format 1, a conductor track with the time
// signature and tempo, one track per stream track on its own channel, and for
// the player a silent timing track. Stream ticks are copied unchanged; the
// division is ConversionState.QuarterTicks.

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

void WriteMidi(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in, OutputBuffer& out);

}  // namespace tonbo
