// The main window's file commands: New and Exit, and the commands whose
// dialogs (open, save, the export settings, detail settings, about, help)
// are built in their own views. Each command is one method here; every
// save and export goes through FileCommands::Export.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSessionManager>

#include "core/conversion_state.h"
#include "core/detail_settings.h"
#include "editor/file_commands.h"
#include "editor/file_dialogs.h"
#include "editor/help_window.h"
#include "editor/main_window.h"
#include "editor/menu_table.h"
#include "editor/score_window.h"
#include "editor/settings_dialog_view.h"

namespace tonbo {

void TOKIWA::CommandNew() {
  if (!SettleUnsavedChanges()) return;
  CommandStop();
  ResetConversionState(converter_.state);
  score_->editor().Clear();
  state_.DocumentPath.clear();
  score_->ScoreRefresh(true);
  SetTempo(kDefaultTempo);
  score_->editor().StartHistory();
  SetTitle(WindowTitle(""));
}

// Closing the window asks about unsaved changes (closeEvent).
void TOKIWA::CommandExit() {
  if (close()) QCoreApplication::quit();
}

void TOKIWA::closeEvent(QCloseEvent* event) {
  const bool settled = settledForSession_ == score_->editor().Version();
  if (settled || SettleUnsavedChanges()) {
    RememberPlace();
    event->accept();
  } else {
    event->ignore();
  }
}

// The question comes before anything else of the command, so that 保存
// saves the document being left. 保存 saves over as MML; a save that was
// cancelled or failed cancels the command.
bool TOKIWA::SettleUnsavedChanges() {
  if (!score_->editor().Modified()) return true;
  switch (filePrompts_->AskSaveChanges()) {
    case UnsavedChangesAnswer::Save: return CommandExport(kSaveOverMml);
    case UnsavedChangesAnswer::Discard: return true;
    case UnsavedChangesAnswer::Cancel: return false;
  }
  return false;
}

// The desktop session is ending: the same question, where the session
// lets the program ask. キャンセル, or a save that did not happen, asks the
// session not to end; the session hears it as the interaction ends, so
// the cancel comes before any release.
void TOKIWA::CommitSessionData(QSessionManager& manager) {
  if (!score_->editor().Modified() || !manager.allowsInteraction()) return;
  if (!SettleUnsavedChanges()) {
    manager.cancel();
    return;
  }
  manager.release();
  settledForSession_ = score_->editor().Version();
}

void TOKIWA::CommandOpen() {
  if (!SettleUnsavedChanges()) return;
  if (!fileCommands_->ChooseFileToOpen()) return;
  CommandStop();
  converter_.ReloadInput = true;
  OpenIntoEditor(state_.DocumentPath);
}

void TOKIWA::CommandAbout() { ShowAboutBox(this); }

void TOKIWA::CommandSaveOverAsMml() { CommandExport(kSaveOverMml); }

void TOKIWA::CommandSaveAsNewMml() { CommandExport(kTargetMml); }

// A failed write has been reported by the prompts; an MML save that
// succeeded names the window after the new document, which then holds the
// part as it stands. Other exports are not the document.
bool TOKIWA::CommandExport(int kind) {
  const ExportResult result = fileCommands_->Export(kind);
  if (result.title) {
    SetTitle(*result.title);
    score_->editor().MarkSaved();
  }
  if (result.outcome == ExportOutcome::Written) RememberSaved(result.path, result.title.has_value());
  return result.outcome == ExportOutcome::Written;
}

void TOKIWA::CommandExportSound() {
  CommandStop();
  const ExportResult result = fileCommands_->ExportSound();
  if (result.outcome == ExportOutcome::Written) RememberSaved(result.path, false);
}

void TOKIWA::CommandPseudoChord() {
  menu_->CheckItem(command::kPseudoChord, TogglePseudoChord(converter_.state));
}

void TOKIWA::CommandDetailSettings() {
  DetailSettingsModel model(converter_.state);
  if (!RunDetailSettingsDialog(this, model)) return;
  model.Ok(converter_.state);
  menu_->CheckItem(command::kPseudoChord, converter_.state.PseudoChord != 0);
}

void TOKIWA::CommandHelpContents() { ShowHelp(this); }

}  // namespace tonbo
