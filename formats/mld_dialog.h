#pragma once
// The MLD file settings dialog (dialog 8) as a model: title, tempo
// (30..250, typed or by the arrows), key shift with the octave fit over up
// to four parts, note limit, instrument (one of six entries or a typed
// number), copy-prohibit (185) and the base64 mail option (186).

#include <memory>
#include <span>
#include <string_view>

#include "core/conversion_state.h"
#include "core/export_dialog.h"

namespace tonbo {

// Control identifiers of dialog 8 beyond the shared ones.
inline constexpr int kMldInstrumentCombo = 131;
inline constexpr int kMldCopyProhibit = 185;
inline constexpr int kMldMailBase64 = 186;

// The tempi the dialog allows.
inline constexpr int kMldTempoMin = 30;
inline constexpr int kMldTempoMax = 250;

// The octave fit of the i-melody keys (valid keys 56..107).
inline constexpr OctaveBounds kMldOctaves{56, 95, 68, 107};

// The entries of the instrument combo box, in order (Shift-JIS).
std::span<const std::string_view> MldInstrumentEntries();

std::unique_ptr<ExportDialogModel> OpenMldDialog(const ConversionState& state, const ExportSettings& settings,
                                                 unsigned& rememberedNoteLimit);

}  // namespace tonbo
