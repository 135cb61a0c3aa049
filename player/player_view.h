#pragma once
// What the player's logic asks of its window. The window (TOKIWA) does each
// with its children and menu; the tests record them. Texts are UTF-8.

#include <optional>
#include <string>

namespace tonbo::rinka {

class PlayerView {
 public:
  virtual ~PlayerView() = default;

  // The window's title; while a notice shows, it takes over when the notice goes.
  virtual void SetTitle(const std::string& text) = 0;
  // A text in the title for a moment (a melody passed over and why).
  virtual void ShowTitleNotice(const std::string& text) = 0;
  // A line on standard error, where a desktop program says what it passed over.
  virtual void Say(const std::string& line) = 0;
  virtual void SetTimeText(const std::string& text) = 0;
  // The position counter in the time display, which must never be cut off.
  virtual void SetCounterText(const std::string& text) { SetTimeText(text); }
  // The position bar: its range 0..max and its thumb.
  virtual void SetPositionRange(int max) = 0;
  virtual void SetPosition(int position) = 0;
  // The previous and next buttons: enabled with their bright bitmaps
  // ("BITMAP_PLAYBACK", "BITMAP_PLAYNEXT"), else disabled with the grey ones.
  virtual void SetPreviousButton(bool enabled) = 0;
  virtual void SetNextButton(bool enabled) = 0;
  virtual void SetMenuItemEnabled(int id, bool enabled) = 0;
  virtual void SetMenuItemChecked(int id, bool checked) = 0;
  virtual void SetAlwaysOnTop(bool on) = 0;
  // The 100-ms timer that calls PlayerLogic::Timer.
  virtual void StartPositionTimer() = 0;
  virtual void StopPositionTimer() = 0;
  // The warning box captioned "ERROR".
  virtual void ShowError(const std::string& text) = 0;
  virtual void ShowAbout() = 0;
  // Runs PlayerLogic::Command(id, lParam) later, after what is queued now.
  virtual void PostCommand(int id, int lParam) = 0;
  // Ends the program, once the present handler has returned.
  virtual void CloseWindow() = 0;
  // The open dialog, starting from `start`; nothing when cancelled.
  virtual std::optional<std::string> AskForFile(const std::string& start) = 0;

  // The Ctrl key's state now (not the window's own Ctrl flag).
  virtual bool ControlKeyHeld() const = 0;
  virtual bool ClipboardHasText() const = 0;
  virtual bool ModalDialogOpen() const = 0;
};

}  // namespace tonbo::rinka
