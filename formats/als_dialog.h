#pragma once
// The ALS export settings dialog (resource 1, "ALSファイル設定"): title, an
// even tempo of 60..182, key shift with the keys used, note limit and the
// three handset options.

#include <memory>
#include <string>

#include "core/conversion_state.h"
#include "core/export_dialog.h"

namespace tonbo {

class AlsDialogModel final : public ExportDialogModel {
 public:
  static constexpr int kTitle = 101, kTempo = 102, kKey = 103, kNoteLimit = 104;
  static constexpr int kTempoArrows = 151, kKeyArrows = 152, kNoteLimitArrows = 153;
  static constexpr int kLowestKey = 201, kHighestKey = 202;
  static constexpr int kTieToRest = 186, kRestBetweenRepeats = 183, kApproxTriplets = 181;
  // The keys the handsets play.
  static constexpr OctaveBounds kOctaves{62, 95, 74, 107};

  AlsDialogModel(const ConversionState& state, const ExportSettings& settings, unsigned& rememberedNoteLimit);

  std::string Field(int id) const override;
  // Fields 101, 102 and 104 take typing; the others are read-only.
  void SetField(int id, std::string_view text) override;
  bool Checked(int id) const override;
  void SetChecked(int id, bool on) override;
  void Scroll(int id, Arrow arrow, bool ctrl) override;
  void Ok(ExportSettings& settings) override;

 private:
  std::string title_, tempo_, noteLimit_;
  int key_ = 0, lo_ = 0, hi_ = 0;
  bool tieToRest_ = false, restBetweenRepeats_ = false, approxTriplets_ = false;
  unsigned& remembered_;
};

std::unique_ptr<ExportDialogModel> OpenAlsDialog(const ConversionState& state, const ExportSettings& settings,
                                                 unsigned& rememberedNoteLimit);

}  // namespace tonbo
