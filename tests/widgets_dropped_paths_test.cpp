// The paths of a drop, read from the URI list byte for byte.
#include "widgets/dropped_paths.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>
#include <string>
#include <vector>

#include "core/file_uri.h"
#include "core/text_encoding.h"

namespace tonbo {
namespace {

TEST(DroppedPaths, TheUriListGivesEachItemsBytes) {
  const std::string cp932 = Utf8ToCp932("とんぼ");
  struct Case {
    const char* name;
    QByteArray list;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"CP932 name", "file:///tmp/%82%C6%82%F1%82%DA.mml\r\n", {"/tmp/" + cp932 + ".mml"}},
      {"UTF-8 name and a space", "file:///tmp/%E6%9B%B2%20a.mml\r\n", {"/tmp/曲 a.mml"}},
      {"several, comments and blank lines passed over",
       "# a comment\r\nfile:///a.mml\r\n\r\n  file://localhost/b.mml  \r\nFILE:///c.mml",
       {"/a.mml", "/b.mml", "/c.mml"}},
      {"no local file", "http://example.org/a.mml\r\nfile://host/b.mml\r\n", {"", ""}},
  };
  for (const Case& c : cases) {
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), c.list);
    EXPECT_EQ(DroppedPaths(data), c.paths) << c.name;
  }
}

// What no file manager sends (Qt's own URI list mends it before it is read):
// a broken escape or a NUL byte names no file.
TEST(FileUriListPaths, ABrokenEscapeOrANulByteNamesNoFile) {
  EXPECT_EQ(FileUriListPaths("file:///c%2\r\nfile:///d%00\r\nfile:///e%41\r\n"),
            (std::vector<std::string>{"", "", "/eA"}));
}

TEST(DroppedPaths, WithoutAUriListNothingIsDropped) {
  QMimeData data;
  data.setText(QStringLiteral("/tmp/a.mml"));
  EXPECT_TRUE(DroppedPaths(data).empty());
}

}  // namespace
}  // namespace tonbo
