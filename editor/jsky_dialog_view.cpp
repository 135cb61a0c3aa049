// The J-SKY settings dialog (resource 9). The resource gives the static
// texts their positions only; their sizes are those of the same texts in
// the other settings dialogs, with "～" ending where the highest key begins.
#include "core/ui_text.h"
#include "editor/settings_dialog_view.h"
#include "formats/jsky_dialog.h"

namespace tonbo::pikola {

const DialogTemplate& JskyDialogTemplate() {
  using J = JskyDialogModel;
  static const DialogControl controls[] = {
      {Control::Label, 0, 5, 6, 22, 12, UI_TEXT_NOOP("Dialog", "曲名")},
      {Control::Edit, J::kTitle, 40, 5, 83, 10},
      {Control::Label, 0, 5, 21, 26, 12, UI_TEXT_NOOP("Dialog", "テンポ")},
      {Control::ReadOnlyEdit, J::kTempo, 40, 20, 58, 10},
      {Control::Arrows, J::kTempoArrows, 98, 20, 8, 10},
      {Control::Label, 0, 5, 36, 22, 12, UI_TEXT_NOOP("Dialog", "キー")},
      {Control::ReadOnlyEdit, J::kKey, 40, 35, 58, 10},
      {Control::Arrows, J::kKeyArrows, 98, 35, 8, 10},
      {Control::Label, 0, 5, 50, 51, 11, UI_TEXT_NOOP("Dialog", "キー使用範囲")},
      {Control::Value, J::kLowest, 60, 50, 12, 10},
      {Control::Label, 0, 75, 50, 15, 11, UI_TEXT_NOOP("Dialog", "～")},
      {Control::Value, J::kHighest, 90, 50, 14, 10},
      {Control::Label, 0, 48, 61, 80, 9, UI_TEXT_NOOP("Dialog", "(キー有効値 57～102)")},
      {Control::Label, 0, 5, 75, 28, 12, UI_TEXT_NOOP("Dialog", "音符数")},
      {Control::NumberEdit, J::kNoteLimit, 40, 74, 58, 10},
      {Control::Arrows, J::kNoteLimitArrows, 98, 74, 8, 10},
      {Control::OkButton, 1, 12, 88, 50, 14, "OK"},
      {Control::CancelButton, 2, 72, 88, 50, 14, "CANCEL"},
  };
  static const DialogTemplate dialog{UI_TEXT_NOOP("Dialog", "SMDファイル設定"), 133, 106, controls, J::kTempoArrows};
  return dialog;
}

}  // namespace tonbo::pikola
