#pragma once
// The editor's file commands without any UI: the open dialog's settings,
// and every save and export of the part (MML over the document or as a new
// one, MIDI and the six handset formats) from the settings dialog through
// the save dialog to the written file. The dialogs themselves are behind
// FileCommandPrompts: the editor answers with its windows, tests with
// answers of their own.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/converter.h"
#include "core/editor_part.h"
#include "core/export_dialog.h"

namespace tonbo {

// A file dialog's filter: its description and its patterns ("*.mmd;*.mel").
struct FileFilter {
  std::string description;  // UTF-8
  std::string patterns;
};

struct OpenRequest {
  std::string title;
  std::string folder;    // where the dialog starts
  std::string fileName;  // the name in its box
  std::vector<FileFilter> filters;
};

struct SaveRequest {
  std::string title;
  std::string folder;
  std::string fileName;
  std::string defaultSuffix;  // without the dot
  std::vector<FileFilter> filters;
};

struct SaveAnswer {
  bool confirmed = false;
  std::string path;  // the chosen file when confirmed
};

class FileCommandPrompts {
 public:
  virtual ~FileCommandPrompts() = default;
  // The open dialog: the chosen file, or nothing when it was cancelled.
  virtual std::optional<std::string> AskFileToOpen(const OpenRequest& request) = 0;
  // An export's settings dialog on its model: true when it ended with OK.
  virtual bool EditExportSettings(int targetKind, ExportDialogModel& model) = 0;
  // The save dialog; it confirms replacing a file that exists.
  virtual SaveAnswer AskSaveName(const SaveRequest& request) = 0;
  // A message box telling what went wrong.
  virtual void ShowError(const std::string& text) = 0;
};

// Export kinds beyond the TargetKinds: saving over the document as MML.
inline constexpr int kSaveOverMml = 21;
inline constexpr int kTargetMml = 4;

// The export kind of a menu command (5, 111, 101, 105..109, 165), or 0.
int ExportKindOfCommand(int command);

// The MML document a save over writes without asking: the document itself
// when it ends in ".mml" (in any case), the ".mml" file of the same name
// when it ends in ".mmlc"; "" when the save must ask for a name.
std::string MmlDocumentFor(const std::string& documentPath);

// The extension an export proposes, with its dot.
std::string ExportExtension(int kind, const ExportSettings& settings);

// The suffix a save dialog gives a typed name without one, for the filter
// chosen in it: that filter's extension, or the default suffix for "*.*".
std::string SuffixForFilter(const SaveRequest& request, int filterIndex);

enum class ExportOutcome { Cancelled, Written, Failed };

struct ExportResult {
  ExportOutcome outcome = ExportOutcome::Cancelled;
  std::string path;                  // the file written (or that could not be)
  std::optional<std::string> title;  // the new window title after an MML save
};

class FileCommands {
 public:
  // `documentPath` is the editor's DocumentPath; the part's EditorTempo is
  // the tempo that saves and exports write.
  FileCommands(Converter& converter, EditorPart& part, std::string& documentPath, FileCommandPrompts& prompts);

  // The open dialog (command 3). True when a file was chosen: DocumentPath
  // is then that file, for the editor to open. A cancel leaves it as it was.
  bool ChooseFileToOpen();
  OpenRequest OpenDialogRequest() const;

  // A save or export of the part (kind 21, 4, 5, 1, 2, 3, 6, 8 or 9).
  ExportResult Export(int kind);

  // The drive and folder of the last save dialog's name; empty at start and
  // after a cancel.
  const std::string& lastSaveFolder() const { return lastSaveFolder_; }

 private:
  // Runs the kind's settings dialog; false when it was cancelled.
  bool RunSettingsDialog(int kind);
  std::string DefaultName(int kind) const;
  SaveRequest SaveDialogRequest(int kind, const std::string& defaultName) const;
  // The name to write: the default unchanged when saving over an MML
  // document, else the save dialog's; nothing when that was cancelled.
  std::optional<std::string> ChooseOutput(int kind, const std::string& defaultName);

  Converter& converter_;
  EditorPart& part_;
  std::string& documentPath_;
  FileCommandPrompts& prompts_;
  std::string lastSaveFolder_;
  // What each dialog remembers between openings, by TargetKind.
  std::array<unsigned, 10> rememberedNoteLimit_{};
};

}  // namespace tonbo
