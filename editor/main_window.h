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
// Commands arrive by id from the menu, the buttons and the radios and are
// routed by Command() to one method each. The file commands with dialogs
// and the playback commands live in their own source files.
//
// New, Open, a dropped file, Exit, closing the window and the end of the
// desktop session ask "変更を保存しますか?" first when the part is modified.

#include <QMainWindow>
#include <QMessageBox>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/converter.h"
#include "editor/editor_state.h"
#include "editor/piano_window.h"
#include "editor/score_editor.h"
#include "editor/system_note_clipboard.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSessionManager;

namespace tonbo {

class CGBUTTON;
class EditorFilePrompts;
class FileCommands;
class MLDTEXTWIN;
class MenuTable;
class ScrollCodeBar;

class TOKIWA : public QMainWindow {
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
  void OpenCommandLine(int argc, char** argv);
  // Opens a file into the editor (command line, a drop, the open dialog):
  // the path becomes the document, the part is filled, the score redrawn,
  // the title and the tempo shown. A file that exists but cannot be read is
  // reported in a message box.
  void OpenIntoEditor(const std::string& path);

  // A command by its id (menu items, buttons, radios).
  void Command(int id);

  // Keys, by scan code. `firstPress` is false for an auto-repeat.
  void KeyDown(int scanCode, bool firstPress = true);
  void KeyUp(int scanCode);

  // Messages from the children.
  void NoteCounter(int movingEnd, int count);
  void PianoKeyPlayed(int pitch);

  EditorState& state() { return state_; }
  Converter& converter() { return converter_; }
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
  void LayOutScore();
  void PaintClient();
  void ClientMousePress(QMouseEvent* event);
  void TempoScrolled(int code, int position);
  void SetTempo(int tempo);
  void ShowTempo();
  void ChooseLength(int id);
  void PostKeyDown(int scanCode);
  void PostEditCommand(int id);
  void TakeFocus();
  void ShowMessage(QMessageBox::Icon icon, const QString& caption, const QString& text);
  void ShowError(const QString& text);
  void ShowNotice(const char* caption, const std::string& text);
  // Opens a box once the window is shown, without an event loop of its own.
  void OpenBox(QMessageBox* box);
  void LimitsReached(const EditLimits& limits);
  void SetTitle(const std::string& title);
  void UpdateEditMenu();

  // The file commands (main_window_file_commands.cpp).
  void CommandNew();                      // 1
  void CommandExit();                     // 2
  void CommandOpen();                     // 3: the open dialog, then OpenIntoEditor
  void CommandAbout();                    // 4
  void CommandSaveOverAsMml();            // 5
  void CommandSaveAsNewMml();             // 111
  bool CommandExport(int kind);           // every save and export: settings dialog, save dialog, write
  // Asks before a modified part is dropped; true when the command may go on.
  bool SettleUnsavedChanges();
  void OpenDropped(const std::string& path);
  void CommitSessionData(QSessionManager& manager);
  void CommandPseudoChord();              // 130
  void CommandDetailSettings();           // 131
  void CommandHelpContents();             // 132
  void CommandFileProperties();           // 117

  // Playback and the play pad (main_window_playback.cpp).
  struct PlaybackParts;
  struct PlaybackPartsDeleter {  // so that PlaybackParts can stay in its own source
    void operator()(PlaybackParts* parts) const;
  };
  void CreatePlayback();
  void CommandPlay();                          // 11
  void CommandStop();                          // 12; New, Open and a drop run it first
  void CommandLoopPlay();                      // 116
  void PlayPadPress();                         // a press on the pad while not playing
  void PlayPadRelease(QMouseEvent* event);     // every button release on the client area

  NoteSoundFn noteSound_;
  Converter converter_{Program::Editor};
  EditorState state_;
  SystemNoteClipboard clipboard_;
  std::unique_ptr<EditorFilePrompts> filePrompts_;
  std::unique_ptr<FileCommands> fileCommands_;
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
  // The part as it was when the session's end was answered: the windows'
  // closing that follows asks no more about that part.
  std::optional<PartVersion> settledForSession_;
  std::unique_ptr<PlaybackParts, PlaybackPartsDeleter> playback_;
};

}  // namespace tonbo
