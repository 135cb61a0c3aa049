#pragma once
// The editor's state shared by its windows, and the main window's small
// rules that need no window: the tempo spinner, the clicks on the length
// strip and the play pad, the main window's Ctrl flag and Ctrl+P.
//
// EditorTempo is kept in the editor part (EditorPart::EditorTempo) because
// the converter reads it from there when saving and sets it there when a
// file is opened.

#include <string>

#include "editor/left_out.h"

namespace tonbo::pikola {

inline constexpr int kDefaultTempo = 120;
inline constexpr int kMinTempo = 4;
inline constexpr int kMaxTempo = 255;

// PlayState values.
inline constexpr int kIdle = 0;
inline constexpr int kPlaying = 1;
inline constexpr int kPadHeld = 2;

struct EditorState {
  std::string DocumentPath;  // empty when none
  // What the document's file holds that opening it could not bring into
  // the part (nothing once the part has been saved as the document).
  LeftOut DocumentLeftOut;
  int EntryLengthCode = 5;  // the length new notes get, 1..13
  int PlayState = kIdle;
  int LoopPlay = 0;
  bool CtrlDown = false;  // the main window's Ctrl flag
  bool ShiftDown = false;

  // The main window's part of a key-down: the Ctrl and Shift flags, and the
  // command a shortcut asks for, 0 for none: Ctrl+P the file properties,
  // and the desktop's usual keys: Ctrl+N new, Ctrl+O open, Ctrl+S save over
  // as MML, Ctrl+Shift+S save as a new MML document, Ctrl+Q exit, F1 help.
  int KeyDown(int scanCode);
  void KeyUp(int scanCode);
};

// Spinner requests.
enum class SpinCode { LineUp, LineDown, Other };

// The tempo after one click of the spinner's arrows: 1 a click, 10 with
// Ctrl, within 4..255.
int StepTempo(int tempo, SpinCode code, bool ctrl);

// The command a click on the main window's length strip gives (20..32), or
// 0 when the point is outside the strip.
int LengthStripCommand(int x, int y);
bool IsOnPlayPad(int x, int y);

// The note counter "音符数 %3d/%2d" (the selection's moving end and the
// count) in Shift-JIS, padded with spaces to exactly 16 bytes.
std::string NoteCounterText(int movingEnd, int count);

// "PIKOLA", or "PIKOLA[name.ext]" for a document, in UTF-8: the name as
// DisplayFileName shows it.
std::string WindowTitle(const std::string& documentPath);

}  // namespace tonbo::pikola
