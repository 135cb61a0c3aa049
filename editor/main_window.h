#pragma once
// TOKIWA, the editor's main window: the menu bar built from the editor's
// table, and in its client area the piano across the top, the row of length
// radios over the note symbols, the tool row (play, stop, flat, sharp, rest,
// tie, "Tempo=" with its field and spinner, the note counter), the play pad
// and the score filling the rest.
//
// The main window keeps the keyboard focus: no child takes it, every click
// on a child gives it back, and every key goes to the score first and then
// to the piano while each is enabled. That is how the computer keyboard both
// edits the score and plays the piano. All key handling is by PC scan code.
//
// Commands arrive by id from the menu, the buttons and the radios and go to
// the editor's logic (editor/editor_logic.h), which routes them and asks
// the window, as its EditorView, for what it shows. The dialogs and the
// playback the window runs live in their own source files.

#include <QMainWindow>
#include <QMessageBox>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/converter.h"
#include "core/remembered_state.h"
#include "editor/editor_logic.h"
#include "editor/editor_state.h"
#include "editor/editor_view.h"
#include "editor/piano_window.h"
#include "editor/score_editor.h"
#include "editor/system_note_clipboard.h"

class QAction;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSessionManager;

namespace tonbo {
class CGBUTTON;
class MenuTable;
class ScrollCodeBar;
}  // namespace tonbo

namespace tonbo::pikola {

class EditorFilePrompts;
class MLDTEXTWIN;

class TOKIWA : public QMainWindow, public EditorView {
  Q_OBJECT

 public:
  // The client area's size at start: wide enough for the piano and a few
  // rows of score.
  static constexpr int kDefaultClientWidth = 680;
  static constexpr int kDefaultClientHeight = 480;
  static constexpr int kScoreTop = 150;

  explicit TOKIWA(NoteSoundFn noteSound, QWidget* parent = nullptr);
  ~TOKIWA() override;

  // The file the command line names, opened as the program starts.
  void OpenCommandLine(int argc, char** argv) { logic_->OpenCommandLine(argc, argv); }
  // Opens a file into the editor (EditorLogic::OpenIntoEditor).
  void OpenIntoEditor(const std::string& path) { logic_->OpenIntoEditor(path); }

  // A command by its id (menu items, buttons, radios).
  void Command(int id) { logic_->Command(id); }

  // Keys, by scan code. `firstPress` is false for an auto-repeat.
  void KeyDown(int scanCode, bool firstPress = true);
  void KeyUp(int scanCode);

  // Messages from the children.
  void NoteCounter(int movingEnd, int count);
  void PianoKeyPlayed(int pitch);

  EditorState& state() { return logic_->state(); }
  Converter& converter() { return logic_->converter(); }
  int EditorTempo() const;
  MLDTEXTWIN* score() const { return score_; }
  PIANOWIN* piano() const { return piano_; }
  MenuTable* menu() const { return menu_; }
  QWidget* client() const { return client_; }
  QLineEdit* tempoField() const { return tempoField_; }
  ScrollCodeBar* tempoSpinner() const { return tempoSpinner_; }
  QRadioButton* lengthRadio(int index) const { return lengthRadios_[std::size_t(index)]; }
  CGBUTTON* button(int id) const;
  QPushButton* restButton() const { return restButton_; }
  QPushButton* tieButton() const { return tieButton_; }
  QString noteCounterText() const { return counterText_; }
  // The last message box text shown for an error, and for a notice (for
  // tests); the beeps for notes that did not go in.
  QString lastError() const { return lastError_; }
  QString lastNotice() const { return lastNotice_; }
  int beeps() const { return beeps_; }

  // Says once, in a box, that there is no sound device to play on.
  void SayNoSound();

  // Keeps what the window remembers between runs in the file at `path`
  // (core/remembered_state.h): its place and size are restored now; from
  // now on the files opened and saved as MML are its recent files, the
  // folders of its open and save dialogs are kept, and its place and size
  // as it closes. Without it the window remembers nothing (as in tests).
  void RememberIn(const std::string& path);

  // EditorView
  void SetTitle(const std::string& title) override;
  void ShowTempo(int tempo) override;
  void RefreshScore() override;
  void TransposeScore(int semitones) override;
  void ApplyLengthToScore(int lengthCode) override;
  void PostEditCommand(int id) override;
  void PostKeyDown(int scanCode) override;
  void TakeFocus() override;
  void SetLengthChecked(int lengthCode, bool checked) override;
  void SetMenuItemChecked(int id, bool checked) override;
  void SetMenuItemEnabled(int id, bool enabled) override;
  void Play() override;
  void Stop() override;
  UnsavedChangesAnswer AskSaveChanges() override;
  void ShowError(const std::string& text) override;
  void ShowNotice(const char* caption, const std::string& text) override;
  void ShowFileProperties(const std::string& text) override;
  bool EditDetailSettings(DetailSettingsModel& model) override;
  void ShowAbout() override;
  void ShowHelp() override;
  void Exit() override;
  void RememberOpened(const std::string& path) override;
  void RememberSaved(const std::string& path, bool document) override;
  bool ControlKeyHeld() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void CreateChildren();
  void NameControls();
  void LayOutScore();
  void PaintClient();
  void ClientMousePress(QMouseEvent* event);
  void TempoScrolled(int code, int position);
  void ShowMessage(QMessageBox::Icon icon, const QString& caption, const QString& text);
  // Opens a box once the window is shown, without an event loop of its own.
  void OpenBox(QMessageBox* box);
  void LimitsReached(const EditLimits& limits);

  // What is remembered between runs (main_window_remembered.cpp).
  void Remember(const std::function<void(RememberedState&)>& change);
  void RefreshRecentFiles();
  void RememberPlace();

  // The desktop session is ending (main_window_file_commands.cpp).
  void CommitSessionData(QSessionManager& manager);

  // Playback and the play pad (main_window_playback.cpp).
  struct PlaybackParts;
  struct PlaybackPartsDeleter {  // so that PlaybackParts can stay in its own source
    void operator()(PlaybackParts* parts) const;
  };
  void CreatePlayback();
  void PlayPadPress();                      // a press on the pad while not playing
  void PlayPadRelease(QMouseEvent* event);  // every button release on the client area

  NoteSoundFn noteSound_;
  SystemNoteClipboard clipboard_;
  std::unique_ptr<EditorFilePrompts> filePrompts_;
  std::unique_ptr<EditorLogic> logic_;
  MenuTable* menu_ = nullptr;
  QWidget* client_ = nullptr;
  PIANOWIN* piano_ = nullptr;
  MLDTEXTWIN* score_ = nullptr;
  QLineEdit* tempoField_ = nullptr;
  ScrollCodeBar* tempoSpinner_ = nullptr;
  QPushButton* restButton_ = nullptr;
  QPushButton* tieButton_ = nullptr;
  std::array<QRadioButton*, 13> lengthRadios_{};
  std::map<int, CGBUTTON*> buttons_;
  QString counterText_;
  QString lastError_;
  QString lastNotice_;
  int beeps_ = 0;
  bool saidNoSound_ = false;
  std::string statePath_;  // "" remembers nothing
  bool saidNoState_ = false;
  std::vector<QAction*> recentActions_;
  std::unique_ptr<PlaybackParts, PlaybackPartsDeleter> playback_;
};

}  // namespace tonbo::pikola
