// The MOZIO/dot-i settings dialog (resource 3).
#include "core/ui_text.h"
#include "editor/settings_dialog_view.h"
#include "formats/mozio_dialog.h"

namespace tonbo::pikola {

// Builds the layout once, on the first call, and returns a reference to that same object each
// time. The control ids come from MozioDialogModel, so layout and model cannot drift apart when an
// id is renumbered.
const DialogTemplate& MozioDialogTemplate() {
  using M = MozioDialogModel;
  // The tempo and key fields are read-only, each with arrows beside it, while the note limit can
  // also be typed. Each arrow control starts at 40 + 58 = 98, the right edge of its field, and
  // shares the field's y; move them as a pair.
  static const DialogControl controls[] = {
      {Control::Label, 0, 5, 6, 22, 12, UI_TEXT_NOOP("Dialog", "曲名")},
      {Control::Edit, M::kTitle, 40, 5, 83, 10},
      {Control::Label, 0, 5, 21, 26, 12, UI_TEXT_NOOP("Dialog", "テンポ")},
      {Control::ReadOnlyEdit, M::kTempo, 40, 20, 58, 10},
      {Control::Arrows, M::kTempoArrows, 98, 20, 8, 10},
      {Control::Label, 0, 5, 36, 22, 12, UI_TEXT_NOOP("Dialog", "キー")},
      {Control::ReadOnlyEdit, M::kKey, 40, 35, 58, 10},
      {Control::Arrows, M::kKeyArrows, 98, 35, 8, 10},
      {Control::Label, 0, 5, 50, 51, 11, UI_TEXT_NOOP("Dialog", "キー使用範囲")},
      {Control::Value, M::kLowestKey, 60, 50, 12, 10},
      {Control::Label, 0, 75, 50, 18, 11, UI_TEXT_NOOP("Dialog", "～")},
      {Control::Value, M::kHighestKey, 90, 50, 14, 10},
      {Control::Label, 0, 48, 62, 80, 9, UI_TEXT_NOOP("Dialog", "(キー有効値 72～108)")},
      {Control::Label, 0, 5, 76, 28, 12, UI_TEXT_NOOP("Dialog", "音符数")},
      {Control::NumberEdit, M::kNoteLimit, 40, 75, 58, 10},
      {Control::Arrows, M::kNoteLimitArrows, 98, 75, 8, 10},
      {Control::Line, 0, 4, 91, 124, 1},
      {Control::CheckBox, M::kCopyProhibit, 4, 96, 120, 12, UI_TEXT_NOOP("Dialog", "コピー禁止(端末から転送不可)")},
      {Control::CheckBox, M::kTriplets, 4, 107, 124, 12, UI_TEXT_NOOP("Dialog", "16分3連符を使用許可(AT-33用)")},
      {Control::OkButton, 1, 11, 122, 50, 14, "OK"},
      {Control::CancelButton, 2, 71, 122, 50, 14, "CANCEL"},
  };
  // The size must leave room for the lowest controls: the buttons end at 122 + 14 = 136, within
  // the height of 141.
  static const DialogTemplate dialog{UI_TEXT_NOOP("Dialog", "MOZIO/ドットiファイル設定"), 133, 141, controls,
                                     M::kTitle};
  return dialog;
}

}  // namespace tonbo::pikola
