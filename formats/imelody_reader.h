#pragma once
// The i-melody reader (SourceType 8): the "melo" file's header chunks and
// its "trac" chunks of timed events on four channels into melody-stream
// tracks. A multi-track file gives one stream track per chunk; a one-track
// file gives one stream track per channel, each read by a fresh pass over
// the chunk.

#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

void ReadMld(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);

}  // namespace tonbo
