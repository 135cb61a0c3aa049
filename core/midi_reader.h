#pragma once
// The Standard MIDI File reader: one monophonic stream track per MIDI track
// (format 1) or per channel (format 0). Where notes overlap the line follows
// one of them, as the detail settings say. Durations keep the file's ticks.

#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

void ReadMidi(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);

}  // namespace tonbo
