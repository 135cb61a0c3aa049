#include "editor/file_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "editor/editor_messages.h"
#include "editor/settings_dialog_view.h"

namespace tonbo {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }
QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The settings both file dialogs share.
void SetUp(QFileDialog& dialog, const std::vector<FileFilter>& filters) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);  // the descriptions name their patterns
  dialog.setNameFilters(QtFileFilters(filters));
}

}  // namespace

QString QtFileFilter(const FileFilter& filter) {
  QStringList patterns = FromUtf8(filter.patterns).split(u';', Qt::SkipEmptyParts);
  for (QString& p : patterns)
    if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
  return FromUtf8(filter.description) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

QStringList QtFileFilters(const std::vector<FileFilter>& filters) {
  QStringList list;
  for (const FileFilter& f : filters) list << QtFileFilter(f);
  return list;
}

void InstallJapaneseQtTexts() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  auto* translator = new QTranslator(qApp);
  if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    qApp->installTranslator(translator);
  else
    delete translator;
}

EditorFilePrompts::EditorFilePrompts(QWidget* owner) : owner_(owner) { InstallJapaneseQtTexts(); }

std::optional<std::string> EditorFilePrompts::AskFileToOpen(const OpenRequest& request) {
  QFileDialog dialog(owner_, FromUtf8(request.title), FromPath(request.folder));
  SetUp(dialog, request.filters);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);  // a typed name of any extension opens too
  if (!request.fileName.empty()) dialog.selectFile(FromPath(request.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ToPath(dialog.selectedFiles().first());
}

bool EditorFilePrompts::EditExportSettings(int targetKind, ExportDialogModel& model) {
  return RunExportSettingsDialog(owner_, targetKind, model);
}

SaveAnswer EditorFilePrompts::AskSaveName(const SaveRequest& request) {
  QFileDialog dialog(owner_, FromUtf8(request.title), FromPath(request.folder));
  SetUp(dialog, request.filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A file that exists is asked about by the file commands, which name
  // the file a link leads to and say when it is write-protected.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // A name typed without an extension gets the one of the chosen filter.
  // The dialog names the chosen filter as shown: by its description alone.
  auto useFilter = [&](const QString& chosen) {
    int index = 0;
    while (index < int(request.filters.size()) && chosen != QtFileFilter(request.filters[std::size_t(index)]) &&
           chosen != FromUtf8(request.filters[std::size_t(index)].description))
      ++index;
    dialog.setDefaultSuffix(FromUtf8(SuffixForFilter(request, index)));
  };
  useFilter(dialog.nameFilters().value(0));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, useFilter);
  dialog.selectFile(FromPath(request.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return {true, ToPath(dialog.selectedFiles().first())};
}

QMessageBox* ErrorBox(QWidget* owner, const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("ERROR"), text, QMessageBox::Ok, owner);
  box->setAttribute(Qt::WA_DeleteOnClose);
  return box;
}

UnsavedChangesAnswer EditorFilePrompts::AskSaveChanges() {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("PIKOLA"), QStringLiteral("変更を保存しますか?"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner_);
  box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
  box.button(QMessageBox::Discard)->setText(QStringLiteral("破棄"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save: return UnsavedChangesAnswer::Save;
    case QMessageBox::Discard: return UnsavedChangesAnswer::Discard;
    default: return UnsavedChangesAnswer::Cancel;
  }
}

bool EditorFilePrompts::AskReplace(const std::string& text, bool canReplace) {
  QMessageBox box(QMessageBox::Warning, FromUtf8(messages::kReplaceCaption), FromUtf8(text), QMessageBox::NoButton,
                  owner_);
  if (!canReplace) {
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(FromUtf8(messages::kOkButton));
    box.exec();
    return false;
  }
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  box.button(QMessageBox::Yes)->setText(FromUtf8(messages::kYesButton));
  box.button(QMessageBox::No)->setText(FromUtf8(messages::kNoButton));
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

SaveOverAnswer EditorFilePrompts::AskSaveOver(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, FromUtf8(messages::kSaveOverCaption), FromUtf8(text), QMessageBox::NoButton,
                  owner_);
  QPushButton* save = box.addButton(FromUtf8(messages::kSaveButton), QMessageBox::AcceptRole);
  QPushButton* saveAs = box.addButton(FromUtf8(messages::kSaveAsButton), QMessageBox::ActionRole);
  QPushButton* cancel = box.addButton(FromUtf8(messages::kCancelButton), QMessageBox::RejectRole);
  box.setDefaultButton(saveAs);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return SaveOverAnswer::Save;
  if (box.clickedButton() == saveAs) return SaveOverAnswer::SaveAs;
  return SaveOverAnswer::Cancel;
}

void EditorFilePrompts::ShowError(const std::string& text) { ErrorBox(owner_, FromUtf8(text))->exec(); }

}  // namespace tonbo
