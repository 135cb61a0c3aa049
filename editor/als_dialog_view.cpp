// The ALS settings dialog (resource 1).
#include "core/ui_text.h"
#include "editor/settings_dialog_view.h"
#include "formats/als_dialog.h"

namespace tonbo::pikola {

// Labels and the dividing line carry id 0; the fields, arrows and check boxes carry the model's
// constants, which tie each of them to AlsDialogModel. The four numbers after the id are left,
// top, width and height. The tempo field starts at 40 and is 58 wide, so its arrows start at 98,
// flush with its right edge: a field that moves or widens has to take its arrows along. The key
// range 62～107 is label text here and limits nothing by itself.
const DialogTemplate& AlsDialogTemplate() {
  using A = AlsDialogModel;
  // clang-format off
  static const DialogControl controls[] = {
      {Control::Label, 0, 5, 6, 22, 12, UI_TEXT_NOOP("Dialog", "曲名")},
      {Control::Edit, A::kTitle, 40, 5, 83, 10},
      {Control::Label, 0, 5, 21, 26, 12, UI_TEXT_NOOP("Dialog", "テンポ")},
      {Control::NumberEdit, A::kTempo, 40, 20, 58, 10},
      {Control::Arrows, A::kTempoArrows, 98, 20, 8, 10},
      {Control::Label, 0, 5, 36, 22, 12, UI_TEXT_NOOP("Dialog", "キー")},
      {Control::ReadOnlyEdit, A::kKey, 40, 35, 58, 10},
      {Control::Arrows, A::kKeyArrows, 98, 35, 8, 10},
      {Control::Label, 0, 5, 50, 51, 11, UI_TEXT_NOOP("Dialog", "キー使用範囲")},
      {Control::Value, A::kLowestKey, 60, 50, 12, 10},
      {Control::Label, 0, 74, 50, 16, 11, UI_TEXT_NOOP("Dialog", "～")},
      {Control::Value, A::kHighestKey, 90, 50, 14, 10},
      {Control::Label, 0, 52, 60, 80, 9, UI_TEXT_NOOP("Dialog", "(キー有効値 62～107)")},
      {Control::Label, 0, 4, 74, 28, 12, UI_TEXT_NOOP("Dialog", "音符数")},
      {Control::NumberEdit, A::kNoteLimit, 40, 72, 58, 10},
      {Control::Arrows, A::kNoteLimitArrows, 98, 72, 8, 10},
      {Control::Line, 0, 4, 88, 124, 1},
      {Control::CheckBox, A::kTieToRest, 4, 92, 120, 12, UI_TEXT_NOOP("Dialog", "タイを休符に置換(J80,S200用)")},
      {Control::CheckBox, A::kRestBetweenRepeats, 4, 102, 120, 12, UI_TEXT_NOOP("Dialog", "同音階連続は休符挿入(T25用)")},
      {Control::CheckBox, A::kApproxTriplets, 4, 113, 120, 12, UI_TEXT_NOOP("Dialog", "3連符を近似値に置換(T25用)")},
      {Control::OkButton, 1, 8, 127, 50, 14, "OK"},
      {Control::CancelButton, 2, 72, 127, 50, 14, "CANCEL"},
  };
  // clang-format on
  static const DialogTemplate dialog{UI_TEXT_NOOP("Dialog", "ALSファイル設定"), 133, 145, controls, A::kTitle};
  // Both tables are function statics, so the reference stays valid after the call. A new row has
  // to fit the 145 units of height: the buttons already end at 127 + 14 = 141.
  return dialog;
}

}  // namespace tonbo::pikola
