// The conversion detail settings dialog (resource 4, 159 x 137 dialog
// units). The resource names its controls but not where they are: the
// layout here is ours, in the grid of the export settings dialogs. The
// hints run over two lines where one would not hold them.
#include "core/detail_settings.h"
#include "core/ui_text.h"
#include "editor/settings_dialog_view.h"

namespace tonbo::pikola {

const DialogTemplate& DetailSettingsTemplate() {
  using namespace detail_ids;
  static const DialogControl controls[] = {
      {Control::Label, 0, 5, 5, 118, 10, UI_TEXT_NOOP("Dialog", "短音カットレベル(強度0を推奨)")},
      {Control::Edit, kShortNoteCut, 124, 4, 22, 10},
      {Control::Arrows, kShortNoteArrows, 146, 4, 8, 10},
      {Control::Label, 0, 9, 15, 146, 18, UI_TEXT_NOOP("Dialog", "(和音から単音変換による音ぶれを抑えます)")},
      {Control::Label, 0, 5, 34, 118, 10, UI_TEXT_NOOP("Dialog", "低音カットレベル(指定なしは0)")},
      {Control::Edit, kLowNoteCut, 124, 33, 22, 10},
      {Control::Arrows, kLowNoteArrows, 146, 33, 8, 10},
      {Control::Label, 0, 9, 44, 146, 9, UI_TEXT_NOOP("Dialog", "(指定音階以下の低音を削除します)")},
      {Control::Group, 0, 5, 55, 149, 33, UI_TEXT_NOOP("Dialog", "音符長を補正(ALS/MLD/MML)")},
      {Control::CheckBox, kJoinShortRests, 11, 67, 140, 10, UI_TEXT_NOOP("Dialog", "短休符を直前の音符と結合")},
      {Control::CheckBox, kNoSubSixteenth, 11, 77, 140, 10, UI_TEXT_NOOP("Dialog", "16分音符未満は使用しないで変換")},
      {Control::CheckBox, kHighNotePriority, 5, 91, 150, 10, UI_TEXT_NOOP("Dialog", "和音解析/擬似和音化の高音優先")},
      {Control::Label, 0, 9, 101, 146, 18, UI_TEXT_NOOP("Dialog", "(通常は最後の発音や低トラックを優先します)")},
      {Control::OkButton, kOk, 5, 120, 45, 14, "OK"},
      {Control::CancelButton, kCancel, 57, 120, 45, 14, "CANCEL"},
      {Control::Button, kReset, 109, 120, 45, 14, "Reset"},
  };
  static const DialogTemplate dialog{UI_TEXT_NOOP("Dialog", "ファイル変換詳細設定"), 159, 137, controls, kShortNoteCut};
  return dialog;
}

}  // namespace tonbo::pikola
