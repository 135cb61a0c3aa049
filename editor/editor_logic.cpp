/*
 * Carries out the main window's commands by steering the score, the converter and the file
 * commands, and tells the view what to show. Commands that replace the document first settle
 * unsaved changes, then stop playback, then change the part, and restart the history at the end.
 * Some keys and edit commands are posted back to the view instead of being done here. The
 * converter works on the score's own part, so an opened file lands directly in the score.
 */
#include "editor/editor_logic.h"

#include "core/conversion_state.h"
#include "core/detail_settings.h"
#include "core/scan_codes.h"
#include "core/text_encoding.h"
#include "editor/command_line_open.h"
#include "editor/commands.h"
#include "editor/document_files.h"
#include "editor/editor_messages.h"
#include "editor/file_properties.h"

namespace tonbo::pikola {

EditorLogic::EditorLogic(ScoreEditor& score, EditorView& view, FileCommandPrompts& prompts)
    : score_(score), view_(view), fileCommands_(converter_, score.part(), state_, prompts) {
  // The converter is given the address of the score's part, and the score that of this object's
  // PlayState, so the objects have to live as long as they use each other.
  converter_.AttachEditorPart(&score_.part());
  score_.WatchPlayState(&state_.PlayState);
}

// ---- Opening -----------------------------------------------------------

void EditorLogic::OpenCommandLine(int argc, char** argv) {
  const std::string path = CommandLinePath(argc, argv, converter_);
  if (!path.empty()) OpenIntoEditor(path);
}

void EditorLogic::OpenIntoEditor(const std::string& path) {
  // The namespace is needed: the member of the same name hides the free function, which does the
  // reading and converting while this one brings the view up to date.
  const OpenResult r = pikola::OpenIntoEditor(converter_, score_, state_, path);
  view_.RefreshScore();
  view_.SetTitle(r.title);
  view_.ShowTempo(score_.part().EditorTempo);
  // Open passes state_.DocumentPath itself as the path, and a failed read empties that string, so
  // the path may be used only when there is no error.
  if (r.error.empty()) view_.RememberOpened(path);
  if (!r.error.empty()) view_.ShowError(r.error);
  if (!r.notice.empty()) view_.ShowNotice(messages::kOpenNoticeCaption, r.notice);
}

// Callers have to settle unsaved changes first, because nothing is asked here. Playback stops
// before the part it plays is overwritten.
void EditorLogic::Replace(const std::string& path, bool reload) {
  view_.Stop();
  if (reload) converter_.ReloadInput = true;
  OpenIntoEditor(path);
}

void EditorLogic::OpenDropped(const std::string& path) {
  if (!SettleUnsavedChanges()) return;
  Replace(path, false);
}

void EditorLogic::OpenRecentFile(const std::string& path) {
  if (!SettleUnsavedChanges()) return;
  Replace(path, true);
}

void EditorLogic::Open() {
  if (!SettleUnsavedChanges()) return;
  // Choosing a file leaves its path in DocumentPath, so this has to come after the question, while
  // a save still goes to the old document.
  if (!fileCommands_.ChooseFileToOpen()) return;
  Replace(state_.DocumentPath, true);
}

void EditorLogic::New() {
  if (!SettleUnsavedChanges()) return;
  view_.Stop();
  ResetConversionState(converter_.state);
  score_.Clear();
  state_.DocumentPath.clear();
  view_.RefreshScore();
  SetTempo(kDefaultTempo);
  // After the clearing and the tempo, so that the empty part is the state the history starts from.
  score_.StartHistory();
  view_.SetTitle(WindowTitle(""));
}

// ---- Unsaved changes -----------------------------------------------------

// The question comes before anything else of the command, so that 保存
// saves the document being left.
bool EditorLogic::SettleUnsavedChanges() {
  if (!score_.Modified()) return true;
  switch (view_.AskSaveChanges()) {
    // A save that was cancelled or failed returns false, which stops the command and keeps the
    // unsaved part.
    case UnsavedChangesAnswer::Save: return Export(kSaveOverMml);
    case UnsavedChangesAnswer::Discard: return true;
    case UnsavedChangesAnswer::Cancel: return false;
  }
  // An answer outside the enumeration counts as a cancel.
  return false;
}

// Discarding leaves the score modified, so without the remembered version the window would ask
// again after the session's question was answered. An edit made since then changes the version,
// and the question returns.
bool EditorLogic::MayClose() { return settledForSession_ == score_.Version() || SettleUnsavedChanges(); }

// The same question, where the session lets the program ask. キャンセル, or
// a save that did not happen, asks the session not to end.
SessionEndAnswer EditorLogic::SessionEnding(bool mayAsk) {
  // When asking is not allowed, no version is remembered, so MayClose still asks about a modified
  // score.
  if (!score_.Modified() || !mayAsk) return SessionEndAnswer::NotAsked;
  if (!SettleUnsavedChanges()) return SessionEndAnswer::Cancel;
  settledForSession_ = score_.Version();
  return SessionEndAnswer::Release;
}

// ---- Commands ----------------------------------------------------------

void EditorLogic::Command(int id) {
  using namespace command;
  if (id >= kFirstLength && id <= kLastLength) return ChooseLength(id);
  // A kind of 0 means the id is no melody export and goes on to the switch, where an id without a
  // case does nothing.
  if (const int kind = ExportKindOfCommand(id)) {
    Export(kind);
    return;
  }
  switch (id) {
    case kNew: return New();
    case kExit: return view_.Exit();
    case kOpen: return Open();
    case kAbout: return view_.ShowAbout();
    case kPlay: return view_.Play();
    case kStop: return view_.Stop();
    case kSharp: return view_.TransposeScore(view_.ControlKeyHeld() ? 12 : 1);
    case kFlat: return view_.TransposeScore(view_.ControlKeyHeld() ? -12 : -1);
    // A rest or tie button acts as its key: the posted key press takes the same way as a typed
    // one, and the focus returns to the score for the next note.
    case kRest: view_.PostKeyDown(scan::kSpace); return view_.TakeFocus();
    case kTie: view_.PostKeyDown(scan::kRo); return view_.TakeFocus();
    case kLoopPlay: return ToggleLoopPlay();
    case kFileProperties: return ShowFileProperties();
    case kCut:
    case kCopy:
    case kPaste:
    case kSelectAll:
    case kUndo:
    case kRedo: view_.PostEditCommand(id); return view_.TakeFocus();
    case kPseudoChord: return TogglePseudoChord();
    case kDetailSettings: return EditDetailSettings();
    case kHelpContents: return view_.ShowHelp();
    case kExportAudio: return ExportSound();
  }
}

void EditorLogic::ChooseLength(int id) {
  // The old length has to be unchecked before its code is overwritten. Ids run from 20, so 20
  // becomes code 1 and 32 becomes code 13.
  view_.SetLengthChecked(state_.EntryLengthCode, false);
  state_.EntryLengthCode = id - command::kFirstLength + 1;
  view_.SetLengthChecked(state_.EntryLengthCode, true);
  view_.TakeFocus();
  view_.ApplyLengthToScore(state_.EntryLengthCode);
}

void EditorLogic::SetTempo(int tempo) {
  score_.part().EditorTempo = tempo;
  view_.ShowTempo(tempo);
}

void EditorLogic::TempoArrow(SpinCode code) {
  if (code == SpinCode::Other) return;
  SetTempo(StepTempo(score_.part().EditorTempo, code, view_.ControlKeyHeld()));
}

// A failed write has been told by the prompts; an MML save that succeeded
// names the window after the new document, which then holds the part as
// it stands. Other exports are not the document.
bool EditorLogic::Export(int kind) {
  const ExportResult result = fileCommands_.Export(kind);
  if (result.title) {
    view_.SetTitle(*result.title);
    score_.MarkSaved();
  }
  // A title comes only with a save that makes the file the document; the view is told which of the
  // two kinds of file it is to remember.
  if (result.outcome == ExportOutcome::Written) view_.RememberSaved(result.path, result.title.has_value());
  return result.outcome == ExportOutcome::Written;
}

// Returns nothing and leaves the score's modified mark alone, since a sound file is no saved
// document.
void EditorLogic::ExportSound() {
  view_.Stop();
  const ExportResult result = fileCommands_.ExportSound();
  if (result.outcome == ExportOutcome::Written) view_.RememberSaved(result.path, false);
}

void EditorLogic::ShowFileProperties() {
  std::string text = Cp932ToUtf8(FilePropertiesText(converter_.state, score_));
  // Drops the CR of each CR LF pair. After the erase the position stands on the LF and steps past
  // it, so blank lines work too: "a\r\n\r\nb" becomes "a\n\nb".
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; ++at) text.erase(at, 1);
  view_.ShowFileProperties(text);
}

void EditorLogic::ToggleLoopPlay() {
  state_.LoopPlay = state_.LoopPlay ? 0 : 1;
  view_.SetMenuItemChecked(command::kLoopPlay, state_.LoopPlay != 0);
}

void EditorLogic::TogglePseudoChord() {
  // The namespace picks the free function over this member; its result is the new setting, which
  // the menu item shows.
  view_.SetMenuItemChecked(command::kPseudoChord, tonbo::TogglePseudoChord(converter_.state));
}

void EditorLogic::EditDetailSettings() {
  DetailSettingsModel model(converter_.state);
  // The dialog edits the model, and a cancel returns before Ok, so the converter's state stays as
  // it was. The menu mark is read from the state after Ok, to agree with what was stored there.
  if (!view_.EditDetailSettings(model)) return;
  model.Ok(converter_.state);
  view_.SetMenuItemChecked(command::kPseudoChord, converter_.state.PseudoChord != 0);
}

void EditorLogic::EditMenuOpening() {
  view_.SetMenuItemEnabled(command::kUndo, score_.CanUndo());
  view_.SetMenuItemEnabled(command::kRedo, score_.CanRedo());
}

}  // namespace tonbo::pikola
