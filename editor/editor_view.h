#pragma once
// What the editor's logic asks of its main window. The window (TOKIWA) does
// each with its children, its menu and its boxes; the tests record them.
// Texts are UTF-8.

#include <string>

namespace tonbo {
class DetailSettingsModel;
}  // namespace tonbo

namespace tonbo::pikola {

// The answers to "変更を保存しますか?".
enum class UnsavedChangesAnswer { Save, Discard, Cancel };

class EditorView {
 public:
  virtual ~EditorView() = default;

  virtual void SetTitle(const std::string& text) = 0;
  // The tempo field.
  virtual void ShowTempo(int tempo) = 0;
  // The score drawn afresh in full, after its notes were replaced.
  virtual void RefreshScore() = 0;
  // The score window's own commands on the selection, or the note at the caret.
  virtual void TransposeScore(int semitones) = 0;
  virtual void ApplyLengthToScore(int lengthCode) = 0;
  // Runs the score window's edit command `id` (cut, copy, paste, select
  // all, undo, redo) later, after what is queued now.
  virtual void PostEditCommand(int id) = 0;
  // Runs the main window's key-down of `scanCode` later (the rest and tie
  // buttons type their keys).
  virtual void PostKeyDown(int scanCode) = 0;
  // The main window takes the keyboard back from whatever was clicked.
  virtual void TakeFocus() = 0;
  // The length radio of `lengthCode` (1..13).
  virtual void SetLengthChecked(int lengthCode, bool checked) = 0;
  virtual void SetMenuItemChecked(int id, bool checked) = 0;
  virtual void SetMenuItemEnabled(int id, bool enabled) = 0;
  // Playback (editor/playback.h) from the caret, and its stop; the window
  // runs it on its timer.
  virtual void Play() = 0;
  virtual void Stop() = 0;

  // The question before a modified part is dropped: 保存, 破棄 or キャンセル.
  virtual UnsavedChangesAnswer AskSaveChanges() = 0;
  // The box captioned "ERROR".
  virtual void ShowError(const std::string& text) = 0;
  // A box that tells, captioned by `caption` (an untranslated text of
  // editor/editor_messages.h).
  virtual void ShowNotice(const char* caption, const std::string& text) = 0;
  // The box of "ファイルプロパティ", lines broken by "\n".
  virtual void ShowFileProperties(const std::string& text) = 0;
  // The detail settings dialog on its model: true when it ended with OK.
  virtual bool EditDetailSettings(DetailSettingsModel& model) = 0;
  virtual void ShowAbout() = 0;
  virtual void ShowHelp() = 0;
  // Closes the window, which asks EditorLogic::MayClose first, and ends the
  // program once it has closed.
  virtual void Exit() = 0;

  // What the window remembers between runs (its recent files and the
  // folders of its dialogs): a file opened into the editor, a file written
  // (`document`: the MML document the part now is).
  virtual void RememberOpened(const std::string& path) = 0;
  virtual void RememberSaved(const std::string& path, bool document) = 0;

  // The Ctrl key's state now (not the window's own Ctrl flag).
  virtual bool ControlKeyHeld() const = 0;
};

}  // namespace tonbo::pikola
