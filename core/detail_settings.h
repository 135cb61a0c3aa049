#pragma once
// The conversion detail settings dialog (dialog 4, "ファイル変換詳細設定")
// without any UI: the short-note and low-note cut fields as text with their
// arrows, the three check boxes, Reset, and OK, which stores everything in
// the ConversionState. CANCEL stores nothing: drop the model.
//
// Control identifiers are those of the dialog resource.

#include <string>
#include <string_view>

#include "core/conversion_state.h"
#include "core/export_dialog.h"

namespace tonbo {

namespace detail_ids {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kShortNoteCut = 106;      // edit
inline constexpr int kLowNoteCut = 111;        // edit
inline constexpr int kReset = 141;             // push button
inline constexpr int kShortNoteArrows = 161;   // vertical scroll bar
inline constexpr int kLowNoteArrows = 167;     // vertical scroll bar
inline constexpr int kJoinShortRests = 181;    // check box
inline constexpr int kNoSubSixteenth = 182;    // check box, enabled by 181
inline constexpr int kHighNotePriority = 183;  // check box
}  // namespace detail_ids

class DetailSettingsModel {
 public:
  // Opens with the stored settings.
  explicit DetailSettingsModel(const ConversionState& state);

  // Field texts of 106 and 111; other ids give "".
  std::string Field(int id) const;
  // Typing into a field; the arrows keep stepping their working value.
  void SetField(int id, std::string_view text);
  bool Checked(int id) const;
  // A click on an enabled check box sets it; 181 enables 182 to match.
  void SetChecked(int id, bool on);
  bool Enabled(int id) const;
  // An arrow of 161 or 167: steps 1, or 10 and 12 with Ctrl, within 0..100
  // and 0..127; the field then shows the working value.
  void Scroll(int id, Arrow arrow, bool ctrl);
  // Working values and fields 0, 181 checked and 182 enabled, 182 and 183 unchecked.
  void Reset();
  // The fields as typed (no limits; text that is no number gives 0) and
  // the three flags.
  void Ok(ConversionState& state) const;

 private:
  int shortWorking_;
  int lowWorking_;
  std::string shortField_;
  std::string lowField_;
  bool join_;
  bool noSubSixteenth_;
  bool highPriority_;
};

// Menu command 130, "擬似和音化して読込む": PseudoChord 0 <-> 2. Returns
// whether the menu item is now checked.
bool TogglePseudoChord(ConversionState& state);

}  // namespace tonbo
