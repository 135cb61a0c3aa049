// The i-melody settings dialog (resource 8).
#include "core/ui_text.h"
#include "editor/settings_dialog_view.h"
#include "formats/mld_dialog.h"

namespace tonbo::pikola {

// The template is built on the first call and the same object is returned from then on, so a
// caller may keep the reference.
const DialogTemplate& MldDialogTemplate() {
  // The arrow controls touch the right edge of their fields: a field at x 40 with width 58 ends at
  // 98, where its arrows start. Arrows 151, 152 and 153 stand beside fields 102, 103 and 104, so a
  // moved field needs its arrows moved too. The instrument entries are fetched once, when this
  // array is initialised.
  static const DialogControl controls[] = {
      {Control::Label, 0, 5, 6, 22, 12, UI_TEXT_NOOP("Dialog", "曲名")},
      {Control::Edit, 101, 40, 5, 83, 10},
      {Control::Label, 0, 5, 21, 26, 12, UI_TEXT_NOOP("Dialog", "テンポ")},
      {Control::NumberEdit, 102, 40, 20, 58, 10},
      {Control::Arrows, 151, 98, 20, 8, 10},
      {Control::Label, 0, 5, 36, 22, 12, UI_TEXT_NOOP("Dialog", "キー")},
      {Control::ReadOnlyEdit, 103, 40, 35, 58, 10},
      {Control::Arrows, 152, 98, 35, 8, 10},
      {Control::Label, 0, 5, 50, 51, 11, UI_TEXT_NOOP("Dialog", "キー使用範囲")},
      {Control::Value, 201, 60, 50, 12, 10},
      {Control::Label, 0, 75, 50, 18, 11, UI_TEXT_NOOP("Dialog", "～")},
      {Control::Value, 202, 90, 50, 14, 10},
      {Control::Label, 0, 48, 61, 80, 9, UI_TEXT_NOOP("Dialog", "(キー有効値 56～107)")},
      {Control::Label, 0, 5, 75, 28, 12, UI_TEXT_NOOP("Dialog", "音符数")},
      {Control::NumberEdit, 104, 40, 74, 58, 10},
      {Control::Arrows, 153, 98, 74, 8, 10},
      {Control::Line, 0, 5, 87, 124, 1},
      {Control::Label, 0, 6, 93, 32, 12, UI_TEXT_NOOP("Dialog", "楽器No.")},
      {Control::ComboBox, kMldInstrumentCombo, 40, 92, 69, 28, "", MldInstrumentEntries()},
      {Control::CheckBox, kMldCopyProhibit, 5, 108, 120, 10, UI_TEXT_NOOP("Dialog", "コピー禁止(端末から転送不可)")},
      {Control::CheckBox, kMldMailBase64, 5, 117, 120, 10, UI_TEXT_NOOP("Dialog", "ﾒｰﾙ貼付用にBASE64化する")},
      {Control::OkButton, 1, 13, 128, 50, 14, "OK"},
      {Control::CancelButton, 2, 73, 128, 50, 14, "CANCEL"},
  };
  // The closing 101 repeats the id of the title field above, so the two must change together. The
  // buttons end at 128 + 14 = 142, within the height of 145.
  static const DialogTemplate dialog{UI_TEXT_NOOP("Dialog", "MLDファイル設定"), 133, 145, controls, 101};
  return dialog;
}

}  // namespace tonbo::pikola
