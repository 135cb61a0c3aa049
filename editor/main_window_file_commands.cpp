// The main window's file commands: New and Exit, and the commands whose
// dialogs (open, save, the export settings, detail settings, about, help)
// are built in their own views. Each command is one method here; every
// save and export goes through FileCommands::Export.

#include <QCoreApplication>

#include "core/conversion_state.h"
#include "core/detail_settings.h"
#include "editor/file_commands.h"
#include "editor/help_window.h"
#include "editor/main_window.h"
#include "editor/menu_table.h"
#include "editor/score_window.h"
#include "editor/settings_dialog_view.h"

namespace tonbo {

void TOKIWA::CommandNew() {
  CommandStop();
  ResetConversionState(converter_.state);
  score_->editor().Clear();
  state_.DocumentPath.clear();
  score_->ScoreRefresh(true);
  SetTempo(kDefaultTempo);
  SetTitle(WindowTitle(""));
}

void TOKIWA::CommandExit() { QCoreApplication::quit(); }

void TOKIWA::CommandOpen() {
  if (!fileCommands_->ChooseFileToOpen()) return;
  CommandStop();
  converter_.ReloadInput = true;
  OpenIntoEditor(state_.DocumentPath);
}

void TOKIWA::CommandAbout() { ShowAboutBox(this); }

void TOKIWA::CommandSaveOverAsMml() { CommandExport(kSaveOverMml); }

void TOKIWA::CommandSaveAsNewMml() { CommandExport(kTargetMml); }

// A failed write has been reported by the prompts; an MML save that
// succeeded names the window after the new document.
void TOKIWA::CommandExport(int kind) {
  const ExportResult result = fileCommands_->Export(kind);
  if (result.title) SetTitle(*result.title);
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
