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
#include "core/format_kinds.h"
#include "editor/audio_export.h"
#include "editor/editor_state.h"

namespace tonbo::pikola {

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

// The answers to the question before "MMLで上書き保存" writes over a file
// that holds more than the part.
enum class SaveOverAnswer { Save, SaveAs, Cancel };

class FileCommandPrompts {
 public:
  virtual ~FileCommandPrompts() = default;
  // The open dialog: the chosen file, or nothing when it was cancelled.
  virtual std::optional<std::string> AskFileToOpen(const OpenRequest& request) = 0;
  // An export's settings dialog on its model: true when it ended with OK.
  virtual bool EditExportSettings(int targetKind, ExportDialogModel& model) = 0;
  // The save dialog. It does not ask about a file that exists: the file
  // commands ask that themselves (AskReplace).
  virtual SaveAnswer AskSaveName(const SaveRequest& request) = 0;
  // Before a save replaces a file that exists: true to replace it. When
  // `canReplace` is false (a write-protected file) the text only says so,
  // with OK, and the answer is false.
  virtual bool AskReplace(const std::string& text, bool canReplace) = 0;
  // Before "MMLで上書き保存" writes over the file the part left things out of:
  // 保存, 別名で保存 (the default) or キャンセル.
  virtual SaveOverAnswer AskSaveOver(const std::string& text) = 0;
  // A message box telling what went wrong.
  virtual void ShowError(const std::string& text) = 0;
  // The small dialog of "WAVで書き出し…": which sound (the editor's tones or
  // the SoundFont) and which file (WAVE or FLAC); true when it ended with OK.
  virtual bool AskSoundExport(AudioExportOptions& /*options*/) { return false; }
};

// Export kinds beyond the TargetKinds: saving over the document as MML.
inline constexpr int kSaveOverMml = 21;

// The open dialog's filters: every melody file it offers at once, then one
// format at a time, as the format table places them.
std::vector<FileFilter> EditorOpenFilters();

// The export kind of a menu command (5, 111, 101, 105..109, 165), or
// kTargetNone.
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
  // `state` holds the editor's DocumentPath and what its file holds beyond
  // the part; the part's EditorTempo is the tempo that saves and exports
  // write.
  FileCommands(Converter& converter, EditorPart& part, EditorState& state, FileCommandPrompts& prompts);

  // The open dialog (command 3). True when a file was chosen: DocumentPath
  // is then that file, for the editor to open. A cancel leaves it as it was.
  bool ChooseFileToOpen();
  OpenRequest OpenDialogRequest() const;

  // A save or export of the part (kSaveOverMml or the TargetKind of MML,
  // MIDI or one of the six handset formats).
  // Nothing replaces a file without a question, except "MMLで上書き保存" on
  // its own document; that asks first when the document's file holds what
  // the part left out. A write-protected file, a folder, a device or FIFO
  // is never written: the box says why.
  ExportResult Export(int kind);
  // "WAVで書き出し…": what Play plays, as the small dialog chooses, written
  // where the save dialog says (its folder rule and replace question are
  // the exports'). The document and the title stay as they were.
  ExportResult ExportSound();

  // Where the open dialog starts without a document, and the save dialog
  // without a last save or a document: the folders remembered from earlier
  // runs ("" for the working folder).
  void SetRememberedFolders(std::string openFolder, std::string saveFolder) {
    rememberedOpenFolder_ = std::move(openFolder);
    rememberedSaveFolder_ = std::move(saveFolder);
  }

  // The drive and folder of the last save dialog's name; empty at start and
  // after a cancel.
  const std::string& lastSaveFolder() const { return lastSaveFolder_; }

 private:
  enum class Choice { Write, Declined, Refused };
  struct Output {
    Choice choice = Choice::Declined;
    std::string path;
  };

  // Runs the kind's settings dialog; false when it was cancelled.
  bool RunSettingsDialog(int kind);
  std::string DefaultName(int kind) const;
  SaveRequest SaveDialogRequest(int kind, const std::string& defaultName) const;
  // The file to write: the MML document itself when saving over it (after
  // the question when its file holds more than the part), else the save
  // dialog's choice, asked again when the person would not replace it.
  Output ChooseOutput(int kind, const std::string& defaultName);
  Output AskForName(SaveRequest request);
  // Where a save dialog starts: the last save's folder, else the
  // document's, else the one remembered from an earlier run.
  std::string SaveFolder() const;
  // Whether `path` may be written: anything that is not a file or a new
  // one is refused with a box; an existing file is replaced only when the
  // person agrees (`ask`) or it is the document being saved over.
  Choice CheckOutput(const std::string& path, bool ask);

  Converter& converter_;
  EditorPart& part_;
  EditorState& state_;
  FileCommandPrompts& prompts_;
  std::string lastSaveFolder_;
  std::string rememberedOpenFolder_;
  std::string rememberedSaveFolder_;
  // What each dialog remembers between openings, by TargetKind.
  std::array<unsigned, kTargetJsky + 1> rememberedNoteLimit_{};
};

}  // namespace tonbo::pikola
