#pragma once
// The file commands' prompts as the editor's windows: Qt's own file
// dialogs (the same on every desktop, in the windows' language), the
// settings dialogs and a message box.

#include <QString>
#include <QStringList>

#include "editor/editor_view.h"
#include "editor/file_commands.h"

class QMessageBox;
class QWidget;

namespace tonbo::pikola {

class EditorFilePrompts final : public FileCommandPrompts {
 public:
  explicit EditorFilePrompts(QWidget* owner);

  // The question before a modified part is dropped: 保存, 破棄 or
  // キャンセル (also Escape and the box's close button).
  UnsavedChangesAnswer AskSaveChanges();

  std::optional<std::string> AskFileToOpen(const OpenRequest& request) override;
  bool EditExportSettings(int targetKind, ExportDialogModel& model) override;
  SaveAnswer AskSaveName(const SaveRequest& request) override;
  bool AskReplace(const std::string& text, bool canReplace) override;
  SaveOverAnswer AskSaveOver(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool AskSoundExport(AudioExportOptions& options) override;

 private:
  QWidget* owner_;
};

// A filter as Qt's file dialog takes it: "description (*.mmd *.mel)",
// "*.*" meaning every file.
QString QtFileFilter(const FileFilter& filter);
QStringList QtFileFilters(const std::vector<FileFilter>& filters);

// The box that tells what went wrong, captioned "ERROR"; it deletes itself
// when closed. The caller shows it.
QMessageBox* ErrorBox(QWidget* owner, const QString& text);

}  // namespace tonbo::pikola
