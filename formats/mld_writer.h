#pragma once
// The i-melody writer (kTargetMld): up to four stream tracks as the track
// chunks of a "melo" file, one channel each, with the durations fitted to
// the format's 48 ticks per quarter note.

#include <cstdint>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

void WriteMld(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in, OutputBuffer& out);

}  // namespace tonbo
