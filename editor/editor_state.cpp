/*
 * Turns raw input into values for the main window: shortcut keys and clicks on the length strip
 * become command ids, 0 for none, and spinner clicks a new tempo. The Ctrl and Shift flags live in
 * EditorState between calls, so KeyUp must follow KeyDown for later shortcuts to be read right.
 */
#include "editor/editor_state.h"

#include <algorithm>
#include <cstdio>

#include "core/path_parts.h"
#include "core/text_encoding.h"
#include "core/ui_text.h"

#include "core/scan_codes.h"
#include "editor/commands.h"

namespace tonbo::pikola {

int EditorState::KeyDown(int scanCode) {
  switch (scanCode) {
    case scan::kCtrl: CtrlDown = true; return 0;
    case scan::kLeftShift:
    case scan::kRightShift: ShiftDown = true; return 0;
    case scan::kF1: return command::kHelpContents;
    default: break;
  }
  if (!CtrlDown) return 0;
  switch (scanCode) {
    case scan::kP: return command::kFileProperties;
    case scan::kN: return command::kNew;
    case scan::kO: return command::kOpen;
    case scan::kS: return ShiftDown ? command::kSaveAsNewMml : command::kSaveOverAsMml;
    case scan::kQ: return command::kExit;
    default: return 0;
  }
}

void EditorState::KeyUp(int scanCode) {
  if (scanCode == scan::kCtrl) CtrlDown = false;
  if (scanCode == scan::kLeftShift || scanCode == scan::kRightShift) ShiftDown = false;
}

int StepTempo(int tempo, SpinCode code, bool ctrl) {
  const int step = ctrl ? 10 : 1;
  // The last step is cut short at the limit: 250 with Ctrl gives 255, not 260.
  if (code == SpinCode::LineUp && tempo < kMaxTempo) return std::min(tempo + step, kMaxTempo);
  if (code == SpinCode::LineDown && tempo > kMinTempo) return std::max(tempo - step, kMinTempo);
  return tempo;
}

int LengthStripCommand(int x, int y) {
  // Buttons are 35 wide from x = 5: x = 40 gives 35 / 35 + 20 = 21, and x = 459 gives 32.
  if (x > 5 && x < 460 && y > 85 && y < 115) return (x - 5) / 35 + 20;
  return 0;
}

bool IsOnPlayPad(int x, int y) { return x > 500 && x < 600 && y > 85 && y < 135; }

std::string NoteCounterText(int movingEnd, int count) {
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "%3d/%2d", movingEnd & 0xFFFF, count & 0xFFFF);
  std::string text = Utf8ToCp932(UiText("MainWindow", "音符数")) + " " + numbers;
  // Padded after the conversion, because the width counts Shift-JIS bytes; a longer text is cut to
  // 16.
  text.resize(16, ' ');
  return text;
}

std::string WindowTitle(const std::string& documentPath) {
  if (documentPath.empty()) return "PIKOLA";
  return "PIKOLA[" + DisplayFileName(FileNameOf(documentPath)) + "]";
}

}  // namespace tonbo::pikola
