#pragma once
// The MOZIO/dot-i export settings dialog (resource 3, "MOZIO/ドットiファイル設定"):
// title, tempo, key shift with the keys used, note limit, copy prohibit and
// sixteenth-note triplets. The other export dialogs follow its shape.

#include <memory>
#include <string>

#include "core/conversion_state.h"
#include "core/export_dialog.h"

namespace tonbo {

class MozioDialogModel : public ExportDialogModel {
 public:
  // Controls of the dialog resource.
  static constexpr int kTitle = 101;      // edit, at most 22 bytes
  static constexpr int kTempo = 102;      // read-only edit
  static constexpr int kKey = 103;        // read-only edit
  static constexpr int kNoteLimit = 104;  // numeric edit
  static constexpr int kTempoArrows = 151;
  static constexpr int kKeyArrows = 152;
  static constexpr int kNoteLimitArrows = 153;
  static constexpr int kLowestKey = 201;     // static: lowest key used
  static constexpr int kHighestKey = 202;    // static: highest key used
  static constexpr int kCopyProhibit = 185;  // check box
  static constexpr int kTriplets = 181;      // check box: sixteenth-note triplets
  static constexpr std::size_t kTitleLimit = 22;

  // Opening: the values of the last read melody, the note limit of the last
  // OK, the check boxes from the settings.
  MozioDialogModel(const ConversionState& state, const ExportSettings& settings, unsigned& rememberedNoteLimit);

  std::string Field(int id) const override;
  void SetField(int id, std::string_view text) override;
  bool Checked(int id) const override;
  void SetChecked(int id, bool on) override;
  void Scroll(int id, Arrow arrow, bool ctrl) override;
  void Ok(ExportSettings& settings) override;

 private:
  // Command 0x7FFF: the keys used by up to three parts and the octave fit.
  void ComputeRange(const ConversionState& state);
  // Shows the working tempo in its field.
  void ShowTempo();

  unsigned& remembered_;
  int tempo_ = 0;  // working values stepped by the arrows
  int key_ = 0;
  int lo_ = 0, hi_ = 0;
  std::string title_, tempoText_, noteLimitText_;
  bool copyProhibit_ = false;
  bool triplets_ = false;
};

// The format table's factory for this dialog.
std::unique_ptr<ExportDialogModel> OpenMozioDialog(const ConversionState& state, const ExportSettings& settings,
                                                   unsigned& rememberedNoteLimit);

}  // namespace tonbo
