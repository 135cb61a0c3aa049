// The main window's dialogs and boxes that the editor's logic asks for
// (the question before unsaved changes go, about, help, detail settings),
// its closing, and the end of the desktop session. The file commands
// themselves are the logic's (editor/editor_logic.h).

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSessionManager>

#include "core/detail_settings.h"
#include "editor/file_dialogs.h"
#include "editor/help_window.h"
#include "editor/main_window.h"
#include "editor/settings_dialog_view.h"

namespace tonbo::pikola {

UnsavedChangesAnswer TOKIWA::AskSaveChanges() { return filePrompts_->AskSaveChanges(); }

// Closing the window asks about unsaved changes (closeEvent).
void TOKIWA::Exit() {
  if (close()) QCoreApplication::quit();
}

void TOKIWA::closeEvent(QCloseEvent* event) {
  if (logic_->MayClose()) {
    RememberPlace();
    event->accept();
  } else {
    event->ignore();
  }
}

// The session hears the answer as the interaction ends, so the cancel
// comes before any release.
void TOKIWA::CommitSessionData(QSessionManager& manager) {
  switch (logic_->SessionEnding(manager.allowsInteraction())) {
    case SessionEndAnswer::NotAsked: break;
    case SessionEndAnswer::Cancel: manager.cancel(); break;
    case SessionEndAnswer::Release: manager.release(); break;
  }
}

void TOKIWA::ShowAbout() { ShowAboutBox(this); }

bool TOKIWA::EditDetailSettings(DetailSettingsModel& model) { return RunDetailSettingsDialog(this, model); }

void TOKIWA::ShowHelp() { pikola::ShowHelp(this); }

}  // namespace tonbo::pikola
