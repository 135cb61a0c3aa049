#pragma once
// X-PmailDX/X-BANDAI melody files (".dat"): a tempo code, then length bytes
// and note bytes of one voice, ended by 0xFF or the end of the data. Read
// only; base64 text of them is decoded by the converter first.

#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

// kEditorSourceDat in the editor, kPlayerSourceDat in the player.
void ReadDat(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);

}  // namespace tonbo
