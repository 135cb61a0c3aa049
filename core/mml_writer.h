#pragma once
// The MML document writer: the editor's save format, in the dialect that
// ReadMml reads. With JoinShortRests on, lengths are fitted to the grid of
// note values so that tiny rests between notes join the notes before them.

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

void WriteMml(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in, OutputBuffer& out);

}  // namespace tonbo
