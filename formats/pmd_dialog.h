#pragma once
// The Pana-melody export settings (dialog 5): tempo, key, note limit,
// instrument and the melody.pmd file-name option. The file has no title.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/conversion_state.h"
#include "core/export_dialog.h"

namespace tonbo {

class PmdDialogModel : public ExportDialogModel {
 public:
  // Control identifiers of dialog 5.
  static constexpr int kTempo = 102, kKey = 103, kNoteLimit = 104, kInstrument = 131;
  static constexpr int kTempoArrows = 151, kKeyArrows = 152, kNoteLimitArrows = 153;
  static constexpr int kLowest = 201, kHighest = 202, kFixedName = 186;

  PmdDialogModel(const ConversionState& state, const ExportSettings& settings);

  std::string Field(int id) const override;
  void SetField(int id, std::string_view text) override;
  bool Checked(int id) const override;
  void SetChecked(int id, bool on) override;
  void Scroll(int id, Arrow arrow, bool ctrl) override;
  void Ok(ExportSettings& settings) override;

  int FocusId() const { return kTempoArrows; }
  // The instrument combo box's entries (Shift-JIS), in list order.
  static const std::array<std::string_view, 8>& InstrumentEntries();
  // ExportSettings.Instrument for the combo box's text.
  static int InstrumentFor(std::string_view text);

 private:
  int tempo_ = 0;
  int key_ = 0;
  int lo_ = 0, hi_ = 0;
  std::string noteLimit_;
  std::string instrument_;
  bool fixedName_ = false;
};

// DialogFn: the note limit always opens at 128 and is not remembered.
std::unique_ptr<ExportDialogModel> OpenPmdDialog(const ConversionState& state, const ExportSettings& settings,
                                                 unsigned& rememberedNoteLimit);

}  // namespace tonbo
