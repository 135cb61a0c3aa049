#pragma once
// Pseudo-chords: all tracks of a stream interleaved into one monophonic line
// that jumps between them.

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

// Reads TrackCount, TrackOffset, QuarterTicks and the detail settings;
// writes MinPitch/MaxPitch of the merged line. The output is one track and
// never longer than the input stream.
void MergeTracks(ConversionState& state, const MelodyStream& in, MelodyStream& out);

}  // namespace tonbo
