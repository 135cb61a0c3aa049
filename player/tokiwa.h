#pragma once
// TOKIWA, rinka's main window: a small fixed-size window titled "RINKA"
// with a menu bar, the play, stop and pause buttons, the position bar, the
// time display in its sunken frame, the open button and the previous and
// next buttons. It accepts dropped files and folders. A double-click on the
// caption (where the window manager hands it over), on the window's own
// background or on the empty part of the menu bar switches to the small
// view without the menu bar, the time display and the previous and next
// buttons, and back.
//
// The window is the thin view of PlayerLogic: it forwards its commands,
// keys (by PC scan code), drops, scroll codes and timer ticks there and
// does what PlayerView asks. CompletionWake may be called from any thread.

#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <string>

#include "player/player_logic.h"
#include "player/player_view.h"

class QLineEdit;

namespace tonbo {
class CGBUTTON;
class MenuTable;
class ScrollCodeBar;
}  // namespace tonbo

namespace tonbo::rinka {

class TOKIWA final : public QMainWindow, public PlayerView {
  Q_OBJECT

 public:
  static constexpr int kFullWidth = 432;
  static constexpr int kSmallWidth = 270;
  static constexpr int kClientHeight = 28;
  static constexpr int kFrameX = 240;  // the time display's sunken frame

  // How long a notice stays in the title.
  static constexpr int kNoticeMs = 2000;

  TOKIWA(const PlayerSettings& settings, MidiDevice& device, TempFile& tempFile);
  ~TOKIWA() override;

  // The control states of start-up and the command line.
  void Start(const PlayerCommandLine& commandLine) { logic_.Start(commandLine); }
  PlayerLogic& logic() { return logic_; }

  // The sequencer reached the end of a melody (any thread).
  void CompletionWake();
  // Keeps the window's position and the open dialog's folder between runs
  // in the file at `path` (core/remembered_state.h; never tonbo.ini): the
  // position is restored now, and kept as the window closes. Without it the
  // window remembers nothing (as in tests).
  void RememberIn(const std::string& path);
  // Toggles the view, or applies the current one again with `toggle` false.
  void ViewChange(bool toggle);
  bool FullView() const { return fullView_; }

  CGBUTTON* Button(int id) const;
  ScrollCodeBar* PositionBar() const { return positionBar_; }
  QLineEdit* TimeDisplay() const { return timeDisplay_; }
  MenuTable* Menu() const { return menu_; }
  QWidget* Client() const { return client_; }
  bool TimerRunning() const { return timer_.isActive(); }

  // PlayerView
  void SetTitle(const std::string& text) override;
  void ShowTitleNotice(const std::string& text) override;
  void Say(const std::string& line) override;
  void SetTimeText(const std::string& text) override;
  void SetCounterText(const std::string& text) override;
  void SetPositionRange(int max) override;
  void SetPosition(int position) override;
  void SetPreviousButton(bool enabled) override;
  void SetNextButton(bool enabled) override;
  void SetMenuItemEnabled(int id, bool enabled) override;
  void SetMenuItemChecked(int id, bool checked) override;
  void SetAlwaysOnTop(bool on) override;
  void StartPositionTimer() override { timer_.start(); }
  void StopPositionTimer() override { timer_.stop(); }
  void ShowError(const std::string& text) override;
  void ShowAbout() override;
  void PostCommand(int id, int lParam) override;
  void CloseWindow() override;
  std::optional<std::string> AskForFile(const std::string& start) override;
  bool ControlKeyHeld() const override;
  bool ClipboardHasText() const override;
  bool ModalDialogOpen() const override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void CreateChildren();
  void PaintClient();
  void Resize();
  void Scrolled(int code, int position);

  std::unique_ptr<ClipboardTextSource> clipboard_;
  PlayerLogic logic_;
  QWidget* client_ = nullptr;
  MenuTable* menu_ = nullptr;
  CGBUTTON* play_ = nullptr;
  CGBUTTON* stop_ = nullptr;
  CGBUTTON* pause_ = nullptr;
  ScrollCodeBar* positionBar_ = nullptr;
  QLineEdit* timeDisplay_ = nullptr;
  CGBUTTON* open_ = nullptr;
  CGBUTTON* previous_ = nullptr;
  CGBUTTON* next_ = nullptr;
  QTimer timer_;
  QTimer notice_;       // while running, the title shows a notice
  QString title_;       // the title the notice gives way to
  QFont timeFont_;      // the time display's own font, narrowed for a text that would not fit
  int wheelDelta_ = 0;  // a wheel's turn over the position bar not yet a whole step
  bool fullView_ = true;
  std::string statePath_;  // "" remembers nothing
};

}  // namespace tonbo::rinka
