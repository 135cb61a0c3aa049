/*
 * Answers the file commands' questions with modal Qt windows and turns what the person picks into
 * plain return values. Texts arrive as UTF-8 and paths in the file system's encoding; both become
 * QString for the window, and a chosen path is converted back on the way out. The open and save
 * dialogs share one setup step, and the save dialog also renews its default suffix whenever
 * another filter is chosen. Each question builds its window anew, so the owner widget is the only
 * state kept between calls.
 */
#include "editor/file_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/editor_messages.h"
#include "editor/settings_dialog_view.h"
#include "widgets/translations.h"

namespace tonbo::pikola {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }
// A caption or a button of editor/editor_messages.h in the windows' language.
QString Tr(const char* text) { return QCoreApplication::translate("Messages", text); }
// Paths take Qt's file-name encoding instead of the UTF-8 conversion used for texts, and ToPath
// reverses it, so a path must not go through FromUtf8.
QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The settings both file dialogs share.
void SetUp(QFileDialog& dialog, const std::vector<FileFilter>& filters) {
  // Qt wants this option set before other properties of the dialog change, so both callers run
  // SetUp right after construction.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);  // the descriptions name their patterns
  dialog.setNameFilters(QtFileFilters(filters));
}

}  // namespace

QString QtFileFilter(const FileFilter& filter) {
  QStringList patterns = FromUtf8(filter.patterns).split(u';', Qt::SkipEmptyParts);
  // To Qt "*.*" matches only names with a dot in them, so it is widened to "*" to list names
  // without an extension as well.
  for (QString& p : patterns)
    if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
  return FromUtf8(filter.description) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

QStringList QtFileFilters(const std::vector<FileFilter>& filters) {
  QStringList list;
  for (const FileFilter& f : filters) list << QtFileFilter(f);
  return list;
}

EditorFilePrompts::EditorFilePrompts(QWidget* owner) : owner_(owner) { InstallQtTexts(); }

std::optional<std::string> EditorFilePrompts::AskFileToOpen(const OpenRequest& request) {
  QFileDialog dialog(owner_, FromUtf8(request.title), FromPath(request.folder));
  SetUp(dialog, request.filters);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);  // a typed name of any extension opens too
  if (!request.fileName.empty()) dialog.selectFile(FromPath(request.fileName));
  // An accepted dialog with an empty selection counts as a cancel, which keeps first() below from
  // running on an empty list.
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
    // Both spellings are compared because the first call below passes the full "description
    // (patterns)" text and the signal the description alone. Choosing the second filter gives
    // index 1; with no match index ends at the filter count, one past the last.
    int index = 0;
    while (index < int(request.filters.size()) && chosen != QtFileFilter(request.filters[std::size_t(index)]) &&
           chosen != FromUtf8(request.filters[std::size_t(index)].description))
      ++index;
    dialog.setDefaultSuffix(FromUtf8(SuffixForFilter(request, index)));
  };
  // The signal reports later choices only, so the suffix for the filter shown first is set by
  // hand. value(0) gives an empty string when there are no filters.
  useFilter(dialog.nameFilters().value(0));
  // The lambda refers to this function's locals, which works because exec returns before they go
  // out of scope and the connection ends with the dialog.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, useFilter);
  dialog.selectFile(FromPath(request.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return {true, ToPath(dialog.selectedFiles().first())};
}

QMessageBox* ErrorBox(QWidget* owner, const QString& text) {
  // On the heap because WA_DeleteOnClose deletes it: once exec on it has returned, the pointer
  // must not be used again.
  auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("ERROR"), text, QMessageBox::Ok, owner);
  box->setAttribute(Qt::WA_DeleteOnClose);
  return box;
}

UnsavedChangesAnswer EditorFilePrompts::AskSaveChanges() {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("PIKOLA"),
                  QCoreApplication::translate("Messages", "変更を保存しますか?"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner_);
  box.button(QMessageBox::Save)->setText(Tr(messages::kSaveButton));
  box.button(QMessageBox::Discard)->setText(QCoreApplication::translate("Messages", "破棄"));
  box.button(QMessageBox::Cancel)->setText(Tr(messages::kCancelButton));
  box.setDefaultButton(QMessageBox::Save);
  // Whatever is not clearly Save or Discard falls to Cancel, so a dismissed box is not taken as
  // leave to drop the changes.
  switch (box.exec()) {
    case QMessageBox::Save: return UnsavedChangesAnswer::Save;
    case QMessageBox::Discard: return UnsavedChangesAnswer::Discard;
    default: return UnsavedChangesAnswer::Cancel;
  }
}

bool EditorFilePrompts::AskReplace(const std::string& text, bool canReplace) {
  QMessageBox box(QMessageBox::Warning, Tr(messages::kReplaceCaption), FromUtf8(text), QMessageBox::NoButton, owner_);
  // The box starts without buttons so that either set can be added. With OK alone it is a notice,
  // and the answer is false however it was closed.
  if (!canReplace) {
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(Tr(messages::kOkButton));
    box.exec();
    return false;
  }
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  box.button(QMessageBox::Yes)->setText(Tr(messages::kYesButton));
  box.button(QMessageBox::No)->setText(Tr(messages::kNoButton));
  // Enter and Escape both land on No, so replacing a file takes a deliberate Yes.
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

SaveOverAnswer EditorFilePrompts::AskSaveOver(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, Tr(messages::kSaveOverCaption), FromUtf8(text), QMessageBox::NoButton, owner_);
  // These buttons are added with roles, not as standard buttons, so exec's return value does not
  // identify them; the pointers are kept to compare with clickedButton afterwards.
  QPushButton* save = box.addButton(Tr(messages::kSaveButton), QMessageBox::AcceptRole);
  QPushButton* saveAs = box.addButton(Tr(messages::kSaveAsButton), QMessageBox::ActionRole);
  QPushButton* cancel = box.addButton(Tr(messages::kCancelButton), QMessageBox::RejectRole);
  box.setDefaultButton(saveAs);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return SaveOverAnswer::Save;
  if (box.clickedButton() == saveAs) return SaveOverAnswer::SaveAs;
  return SaveOverAnswer::Cancel;
}

void EditorFilePrompts::ShowError(const std::string& text) { ErrorBox(owner_, FromUtf8(text))->exec(); }

// "WAVで書き出し…": the sound (the editor's own tones, as Play plays them, or
// the melody through the SoundFont) and the kind of file.
bool EditorFilePrompts::AskSoundExport(AudioExportOptions& options) {
  QDialog dialog(owner_);
  dialog.setWindowTitle(QCoreApplication::translate("SoundExport", "WAVで書き出し"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* sound = new QGroupBox(QCoreApplication::translate("SoundExport", "音"), &dialog);
  auto* soundLayout = new QVBoxLayout(sound);
  // Radio buttons with the same parent exclude each other, so giving each pair its own group box
  // keeps the choice of sound independent of the choice of file.
  auto* tones = new QRadioButton(QCoreApplication::translate("SoundExport", "エディターの音（再生ボタンで鳴る音）"),
                                 sound);
  auto* soundFont = new QRadioButton(
      QCoreApplication::translate("SoundExport", "SoundFont の音（プレーヤーと同じ楽器の音）"), sound);
  soundLayout->addWidget(tones);
  soundLayout->addWidget(soundFont);
  (options.sound == ExportedSound::SoundFont ? soundFont : tones)->setChecked(true);
  auto* file = new QGroupBox(QCoreApplication::translate("SoundExport", "ファイル"), &dialog);
  auto* fileLayout = new QVBoxLayout(file);
  auto* wav = new QRadioButton(QCoreApplication::translate("SoundExport", "WAV"), file);
  auto* flac = new QRadioButton(QCoreApplication::translate("SoundExport", "FLAC（音を変えずに小さくします）"), file);
  fileLayout->addWidget(wav);
  fileLayout->addWidget(flac);
  (options.type == AudioFileType::Flac ? flac : wav)->setChecked(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(Tr(messages::kCancelButton));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(sound);
  layout->addWidget(file);
  layout->addWidget(buttons);
  // The options are written only after OK, so a cancel leaves the caller's values as they were.
  if (dialog.exec() != QDialog::Accepted) return false;
  options.sound = soundFont->isChecked() ? ExportedSound::SoundFont : ExportedSound::Tones;
  options.type = flac->isChecked() ? AudioFileType::Flac : AudioFileType::Wav;
  return true;
}

}  // namespace tonbo::pikola
