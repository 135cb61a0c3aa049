#include "player/system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>

#include "core/text_encoding.h"

namespace tonbo::rinka {

std::optional<std::vector<uint8_t>> SystemClipboardText::ReadClipboardText() {
  if (!ClipboardHoldsText()) return std::nullopt;
  const QByteArray utf8 = QGuiApplication::clipboard()->text().toUtf8();
  // No character is longer in Shift-JIS than in UTF-8, so the bound on
  // what is converted bounds the result.
  const std::size_t taken = std::min(std::size_t(utf8.size()), kMaxClipboardBytes);
  std::string text = Utf8ToCp932(std::string_view(utf8.constData(), taken));
  if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return std::vector<uint8_t>(text.begin(), text.end());
}

bool ClipboardHoldsText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}

}  // namespace tonbo::rinka
