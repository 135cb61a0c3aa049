// The chara-melody settings dialog (resource 2).
#include "core/ui_text.h"
#include "editor/settings_dialog_view.h"
#include "formats/cmd_dialog.h"

namespace tonbo::pikola {

// Tempo and key are read-only fields with arrows beside them, while the note limit can also be
// typed in. The header box takes its choices from the model's own kHeaderEntries, so the list is
// changed there and not in this table.
const DialogTemplate& CmdDialogTemplate() {
  using C = CmdDialogModel;
  static const DialogControl controls[] = {
      {Control::Label, 0, 5, 6, 30, 12, UI_TEXT_NOOP("Dialog", "ﾍｯﾀﾞｰ")},
      {Control::ComboBox, C::kHeader, 40, 4, 83, 28, "", C::kHeaderEntries},
      {Control::Label, 0, 5, 21, 26, 12, UI_TEXT_NOOP("Dialog", "テンポ")},
      {Control::ReadOnlyEdit, C::kTempo, 40, 20, 58, 10},
      {Control::Arrows, C::kTempoArrows, 98, 20, 8, 10},
      {Control::Label, 0, 5, 36, 22, 12, UI_TEXT_NOOP("Dialog", "キー")},
      {Control::ReadOnlyEdit, C::kKey, 40, 35, 58, 10},
      {Control::Arrows, C::kKeyArrows, 98, 35, 8, 10},
      {Control::Label, 0, 5, 50, 51, 11, UI_TEXT_NOOP("Dialog", "キー使用範囲")},
      {Control::Value, C::kLowestKey, 60, 50, 12, 10},
      {Control::Label, 0, 75, 50, 18, 11, UI_TEXT_NOOP("Dialog", "～")},
      {Control::Value, C::kHighestKey, 90, 50, 14, 10},
      {Control::Label, 0, 49, 61, 79, 9, UI_TEXT_NOOP("Dialog", "(キー有効値 79～107)")},
      {Control::Label, 0, 5, 73, 28, 12, UI_TEXT_NOOP("Dialog", "音符数")},
      {Control::NumberEdit, C::kNoteLimit, 40, 72, 58, 10},
      {Control::Arrows, C::kNoteLimitArrows, 98, 72, 8, 10},
      {Control::OkButton, 1, 8, 88, 50, 14, "OK"},
      {Control::CancelButton, 2, 72, 88, 50, 14, "CANCEL"},
  };
  // The size has to cover the lowest row: the buttons start at 88 and are 14 high, ending at 102
  // within the 107 units. Controls and template are both static, so the returned reference
  // outlives the call.
  static const DialogTemplate dialog{UI_TEXT_NOOP("Dialog", "きゃらメロディー設定"), 133, 107, controls, C::kHeader};
  return dialog;
}

}  // namespace tonbo::pikola
