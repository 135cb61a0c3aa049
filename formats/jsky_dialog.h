#pragma once
// The J-SKY export settings (dialog 9): title, tempo, key and note limit.

#include <memory>
#include <string>
#include <string_view>

#include "core/conversion_state.h"
#include "core/export_dialog.h"

namespace tonbo {

class JskyDialogModel : public ExportDialogModel {
 public:
  // Control identifiers of dialog 9.
  static constexpr int kTitle = 101, kTempo = 102, kKey = 103, kNoteLimit = 104;
  static constexpr int kTempoArrows = 151, kKeyArrows = 152, kNoteLimitArrows = 153;
  static constexpr int kLowest = 201, kHighest = 202;
  static constexpr std::size_t kTitleLimit = 24;  // bytes

  JskyDialogModel(const ConversionState& state, unsigned& rememberedNoteLimit);

  std::string Field(int id) const override;
  void SetField(int id, std::string_view text) override;
  bool Checked(int) const override { return false; }
  void SetChecked(int, bool) override {}
  void Scroll(int id, Arrow arrow, bool ctrl) override;
  void Ok(ExportSettings& settings) override;

  int FocusId() const { return kTempoArrows; }

 private:
  unsigned& remembered_;
  std::string title_;
  int tempo_ = 0;
  int key_ = 0;
  int lo_ = 0, hi_ = 0;
  std::string noteLimit_;
};

// DialogFn: the note limit opens at what this dialog's last OK stored.
std::unique_ptr<ExportDialogModel> OpenJskyDialog(const ConversionState& state, const ExportSettings& settings,
                                                  unsigned& rememberedNoteLimit);

}  // namespace tonbo
