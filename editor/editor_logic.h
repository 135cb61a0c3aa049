#pragma once
// The editor's behaviour without its window: the commands of the menu, the
// buttons and the length strip, routed by id; every save and export by the
// export kind of its command (ExportKindOfCommand); opening a file from
// the command line, the open dialog, a drop or the recent files; and the
// question before unsaved changes go. The main window (TOKIWA) forwards its
// commands here and does what EditorView asks; everything runs on the
// window thread.
//
// New, Open, a dropped file, a recent file, Exit, closing the window and the
// end of the desktop session ask "変更を保存しますか?" first when the part is
// modified, and only then, before anything else of the command: 保存 saves
// over the document as MML (a save that was cancelled or failed cancels
// the command, so the part stays), 破棄 goes on, キャンセル does nothing.

#include <optional>
#include <string>

#include "core/converter.h"
#include "editor/editor_state.h"
#include "editor/editor_view.h"
#include "editor/file_commands.h"
#include "editor/score_editor.h"

namespace tonbo::pikola {

// What the program tells the desktop session that is ending.
enum class SessionEndAnswer {
  NotAsked,  // nothing to ask, or the session lets nothing be asked
  Cancel,    // the session should not end
  Release,   // the session may end: the part was saved or given up
};

class EditorLogic {
 public:
  // `score`: the score window's editor, whose part is the document's;
  // `prompts`: the file commands' dialogs.
  EditorLogic(ScoreEditor& score, EditorView& view, FileCommandPrompts& prompts);

  // The file the command line names, opened as the program starts.
  void OpenCommandLine(int argc, char** argv);
  // Opens a file into the editor: the path becomes the document, the part
  // is filled, the score redrawn, the title and the tempo shown. A file
  // that exists but cannot be read is told in a box.
  void OpenIntoEditor(const std::string& path);

  // A command by its id (editor/commands.h).
  void Command(int id);
  // A file dropped on the window, and one of the recent files: each after
  // the question.
  void OpenDropped(const std::string& path);
  void OpenRecentFile(const std::string& path);

  // The window is closing: true when it may (the question answered, or
  // answered already as the session ends for the part as it stands).
  bool MayClose();
  // The desktop session is ending; `mayAsk` when it lets the program ask.
  SessionEndAnswer SessionEnding(bool mayAsk);
  // The Edit menu is opening: undo and redo enabled as they can be.
  void EditMenuOpening();
  // A click of the tempo's arrows: the tempo one up or down, by 10 with
  // Ctrl held; any other request of the arrows changes nothing.
  void TempoArrow(SpinCode code);

  bool Modified() const { return score_.Modified(); }
  EditorState& state() { return state_; }
  const EditorState& state() const { return state_; }
  Converter& converter() { return converter_; }
  FileCommands& fileCommands() { return fileCommands_; }

 private:
  void New();
  void Open();
  void ChooseLength(int id);
  // The part's tempo, and the tempo field showing it.
  void SetTempo(int tempo);
  // Every save and export, by export kind; true when the file was written.
  bool Export(int kind);
  void ExportSound();
  void ShowFileProperties();
  void ToggleLoopPlay();
  void TogglePseudoChord();
  void EditDetailSettings();
  // Asks before a modified part is dropped; true when the command may go on.
  bool SettleUnsavedChanges();
  // Stops playback and opens `path` into the editor (`reload`: the file is
  // read afresh even when it was the last one read).
  void Replace(const std::string& path, bool reload);

  ScoreEditor& score_;
  EditorView& view_;
  Converter converter_{Program::Editor};
  EditorState state_;
  FileCommands fileCommands_;
  // The part as it was when the session's end was answered: the window's
  // closing that follows asks no more about that part.
  std::optional<PartVersion> settledForSession_;
};

}  // namespace tonbo::pikola
