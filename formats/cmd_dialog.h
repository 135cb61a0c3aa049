#pragma once
// The chara-melody export settings dialog (resource 2, "きゃらメロディー設定"):
// the header text (stored as ExportSettings.Title), a tempo of the tempo
// digits, key shift with the keys used, and a note limit that starts at 64
// at every opening.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/conversion_state.h"
#include "core/export_dialog.h"

namespace tonbo {

class CmdDialogModel final : public ExportDialogModel {
 public:
  static constexpr int kHeader = 131, kTempo = 102, kKey = 103, kNoteLimit = 104;
  static constexpr int kTempoArrows = 151, kKeyArrows = 152, kNoteLimitArrows = 153;
  static constexpr int kLowestKey = 201, kHighestKey = 202;
  static constexpr OctaveBounds kOctaves{79, 95, 91, 107};
  static constexpr std::array<std::string_view, 2> kHeaderEntries{"]]", "*6*6"};
  static constexpr unsigned kOpeningNoteLimit = 64;

  // The note limit is not remembered between openings.
  explicit CmdDialogModel(const ConversionState& state);

  // The entries of the header combo box.
  std::span<const std::string_view> HeaderEntries() const { return kHeaderEntries; }

  std::string Field(int id) const override;
  // The header combo (131) and the note limit (104) take typing.
  void SetField(int id, std::string_view text) override;
  bool Checked(int) const override { return false; }
  void SetChecked(int, bool) override {}
  void Scroll(int id, Arrow arrow, bool ctrl) override;
  void Ok(ExportSettings& settings) override;

 private:
  std::string header_, noteLimit_;
  int tempo_ = 0, key_ = 0, lo_ = 0, hi_ = 0;
};

std::unique_ptr<ExportDialogModel> OpenCmdDialog(const ConversionState& state, const ExportSettings& settings,
                                                 unsigned& rememberedNoteLimit);

}  // namespace tonbo
