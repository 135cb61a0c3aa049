/*
 * Turns a drop's raw URI list into local paths, falling back to the URLs Qt parsed when that list
 * is empty.
 */
#include "widgets/dropped_paths.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "core/file_uri.h"

namespace tonbo {

std::vector<std::string> DroppedPaths(const QMimeData& data) {
  const QByteArray list = data.data(QStringLiteral("text/uri-list"));
  // The view borrows the bytes of `list`, which must outlive this call.
  if (!list.isEmpty()) return FileUriListPaths(std::string_view(list.constData(), std::size_t(list.size())));
  std::vector<std::string> paths;
  for (const QUrl& url : data.urls())
    paths.push_back(url.isLocalFile() ? QFile::encodeName(url.toLocalFile()).toStdString() : std::string());
  return paths;
}

}  // namespace tonbo
