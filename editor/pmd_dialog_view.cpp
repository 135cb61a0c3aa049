// The Pana-melody settings dialog (resource 5). The resource gives the
// static texts their positions only; their sizes are those of the same
// texts in the other settings dialogs, with "～" ending where the highest
// key begins.
#include "core/ui_text.h"
#include "editor/settings_dialog_view.h"
#include "formats/pmd_dialog.h"

namespace tonbo::pikola {

const DialogTemplate& PmdDialogTemplate() {
  using P = PmdDialogModel;
  static const DialogControl controls[] = {
      {Control::Label, 0, 5, 5, 26, 12, UI_TEXT_NOOP("Dialog", "テンポ")},
      {Control::ReadOnlyEdit, P::kTempo, 40, 4, 58, 10},
      {Control::Arrows, P::kTempoArrows, 98, 4, 8, 10},
      {Control::Label, 0, 5, 20, 22, 12, UI_TEXT_NOOP("Dialog", "キー")},
      {Control::ReadOnlyEdit, P::kKey, 40, 19, 58, 10},
      {Control::Arrows, P::kKeyArrows, 98, 19, 8, 10},
      {Control::Label, 0, 5, 34, 51, 11, UI_TEXT_NOOP("Dialog", "キー使用範囲")},
      {Control::Value, P::kLowest, 60, 34, 12, 10},
      {Control::Label, 0, 75, 34, 15, 11, UI_TEXT_NOOP("Dialog", "～")},
      {Control::Value, P::kHighest, 90, 34, 14, 10},
      {Control::Label, 0, 48, 46, 80, 9, UI_TEXT_NOOP("Dialog", "(キー有効値 72～107)")},
      {Control::Label, 0, 5, 60, 28, 12, UI_TEXT_NOOP("Dialog", "音符数")},
      {Control::NumberEdit, P::kNoteLimit, 40, 59, 58, 10},
      {Control::Arrows, P::kNoteLimitArrows, 98, 59, 8, 10},
      {Control::Line, 0, 9, 75, 112, 1},
      {Control::Label, 0, 6, 81, 32, 12, UI_TEXT_NOOP("Dialog", "楽器No.")},
      {Control::ComboBox, P::kInstrument, 40, 80, 69, 28, "", P::InstrumentEntries()},
      {Control::CheckBox, P::kFixedName, 5, 96, 120, 12, UI_TEXT_NOOP("Dialog", "ﾌｧｲﾙ名の初期値をmelody.pmd")},
      {Control::OkButton, 1, 9, 111, 50, 14, "OK"},
      {Control::CancelButton, 2, 69, 111, 50, 14, "CANCEL"},
  };
  static const DialogTemplate dialog{UI_TEXT_NOOP("Dialog", "ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ設定"), 133, 129, controls, P::kTempoArrows};
  return dialog;
}

}  // namespace tonbo::pikola
