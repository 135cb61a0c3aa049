/*
 * Carries a note block through the Qt clipboard as one QMimeData holding two formats, and keeps
 * nothing itself, so a read sees whatever the clipboard holds then.
 */
#include "editor/system_note_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tonbo::pikola {

void SystemNoteClipboard::PutNotes(std::span<const uint8_t> block, const std::string& mmlText) {
  auto* data = new QMimeData;
  data->setData(kNotesMimeType, QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
  data->setText(QString::fromStdString(mmlText));
  // The clipboard takes ownership of data.
  QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<std::vector<uint8_t>> SystemNoteClipboard::GetNotes() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // A missing format gives nullopt.
  if (!data || !data->hasFormat(kNotesMimeType)) return std::nullopt;
  const QByteArray bytes = data->data(kNotesMimeType);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace tonbo::pikola
