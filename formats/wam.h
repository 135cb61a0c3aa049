#pragma once
// WAM melody files (".wam", header "AsMeloDataFile"): one line of at most 64
// notes in two fixed arrays, a title and a tempo code. Read only.

#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

// kSourceWam in both programs.
void ReadWam(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);

}  // namespace tonbo
