// The chara-melody settings dialog (resource 2).
#include "editor/settings_dialog_view.h"
#include "formats/cmd_dialog.h"

namespace tonbo {

const DialogTemplate& CmdDialogTemplate() {
  using C = CmdDialog;
  // Rows are laid out as in the ALS dialog, but the header combo box also passes its entry list as
  // an eighth value, so the empty text before it must stay as a placeholder. Tempo is read-only
  // here and has arrows beside it, whereas the note limit is a number field that also takes
  // typing.
  static const DialogControl controls[] = {
      {Control::Label, 0, 5, 6, 30, 12, "ﾍｯﾀﾞｰ"},
      {Control::ComboBox, C::kHeader, 40, 4, 83, 28, "", C::kHeaderEntries},
      {Control::Label, 0, 5, 21, 26, 12, "テンポ"},
      {Control::ReadOnlyEdit, C::kTempo, 40, 20, 58, 10},
      {Control::Arrows, C::kTempoArrows, 98, 20, 8, 10},
      {Control::Label, 0, 5, 36, 22, 12, "キー"},
      {Control::ReadOnlyEdit, C::kKey, 40, 35, 58, 10},
      {Control::Arrows, C::kKeyArrows, 98, 35, 8, 10},
      {Control::Label, 0, 5, 50, 51, 11, "キー使用範囲"},
      {Control::Value, C::kLowestKey, 60, 50, 12, 10},
      {Control::Label, 0, 75, 50, 18, 11, "～"},
      {Control::Value, C::kHighestKey, 90, 50, 14, 10},
      {Control::Label, 0, 49, 61, 79, 9, "(キー有効値 79～107)"},
      {Control::Label, 0, 5, 73, 28, 12, "音符数"},
      {Control::NumberEdit, C::kNoteLimit, 40, 72, 58, 10},
      {Control::Arrows, C::kNoteLimitArrows, 98, 72, 8, 10},
      {Control::OkButton, 1, 8, 88, 50, 14, "OK"},
      {Control::CancelButton, 2, 72, 88, 50, 14, "CANCEL"},
  };
  // The buttons end at 88 + 14 = 102, so the height of 107 leaves 5 units under them.
  static const DialogTemplate dialog{"きゃらメロディー設定", 133, 107, controls, C::kHeader};
  return dialog;
}

}  // namespace tonbo
