// The main window's file commands: New and Exit, and the commands whose
// dialogs (open, save, the export settings, detail settings, about, help)
// are built in their own views. Each command is one method here.

#include <QCoreApplication>

#include "core/conversion_state.h"
#include "editor/main_window.h"
#include "editor/score_window.h"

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

// The open dialog; when a file is chosen: CommandStop(), then OpenIntoEditor().
void TOKIWA::CommandOpen() {}

void TOKIWA::CommandAbout() {}

// Command 5 on a document that is not an MML document: the save dialog with
// the default name (the document's folder and name, "noname" without one,
// and ".mml"), then SaveAsMml() and the title it gives.
void TOKIWA::AskMmlSaveName() {}

void TOKIWA::CommandSaveAsNewMml() {}

void TOKIWA::CommandExport(int) {}

void TOKIWA::CommandPseudoChord() {}

void TOKIWA::CommandDetailSettings() {}

void TOKIWA::CommandHelpContents() {}

}  // namespace tonbo
