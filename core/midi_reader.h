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

// The same reading with every format-0 pass walked, also those over channels
// without notes, which ReadMidi leaves out; the tests hold the two equal.
void ReadMidiEveryPass(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);

}  // namespace tonbo
