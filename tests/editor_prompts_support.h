#pragma once
// The file commands' dialogs as the editor's tests answer them: by a script,
// keeping what each was asked.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/file_commands.h"

using namespace tonbo::pikola;

namespace tonbo::editor_test {

// Answers the dialogs as a test script says, and keeps what they were asked.
class ScriptedPrompts : public FileCommandPrompts {
 public:
  std::optional<std::string> AskFileToOpen(const OpenRequest& request) override {
    opens.push_back(request);
    return openAnswer;
  }
  bool EditExportSettings(int kind, ExportDialogModel& model) override {
    settingsKinds.push_back(kind);
    return settings(kind, model);
  }
  SaveAnswer AskSaveName(const SaveRequest& request) override {
    saves.push_back(request);
    return save(request);
  }
  bool AskReplace(const std::string& text, bool canReplace) override {
    replaceQuestions.push_back(text);
    replaceable.push_back(canReplace);
    return canReplace && replace;
  }
  SaveOverAnswer AskSaveOver(const std::string& text) override {
    saveOverQuestions.push_back(text);
    return saveOver;
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  bool AskSoundExport(AudioExportOptions& options) override {
    ++soundDialogs;
    if (!sound) return false;
    options = *sound;
    return true;
  }

  std::optional<std::string> openAnswer;
  std::optional<AudioExportOptions> sound;  // the small dialog's answer; none cancels
  int soundDialogs = 0;
  std::function<bool(int, ExportDialogModel&)> settings = [](int, ExportDialogModel&) { return true; };
  std::function<SaveAnswer(const SaveRequest&)> save = [](const SaveRequest&) { return SaveAnswer{}; };
  bool replace = true;
  SaveOverAnswer saveOver = SaveOverAnswer::Save;

  std::vector<OpenRequest> opens;
  std::vector<int> settingsKinds;
  std::vector<SaveRequest> saves;
  std::vector<std::string> replaceQuestions;
  std::vector<bool> replaceable;
  std::vector<std::string> saveOverQuestions;
  std::vector<std::string> errors;
};

// A save dialog confirmed in `folder` with the name it proposed, the chosen
// filter's suffix added when the name has none, as the dialog does.
inline std::function<SaveAnswer(const SaveRequest&)> ConfirmIn(const std::string& folder, int filter = 0) {
  return [folder, filter](const SaveRequest& r) {
    std::string name = r.fileName;
    if (name.find('.') == std::string::npos) name += "." + SuffixForFilter(r, filter);
    return SaveAnswer{true, folder + name};
  };
}

}  // namespace tonbo::editor_test
