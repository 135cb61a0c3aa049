// "ＭＳ ゴシック" resolves to IPA Gothic with the metrics the windows count
// on: a full-width character as wide as the height, a half-width one half
// as wide.

#include <QFontInfo>
#include <QFontMetrics>

#include "tests/widgets_support.h"
#include "widgets/fonts.h"

namespace tonbo {
namespace {

using widgets_test::App;

TEST(Fonts, GothicIsSubstitutedByIpaGothic) {
  App();
  const QFont font = GothicFont(16);
  EXPECT_EQ(font.family(), kGothicFamily);
  EXPECT_EQ(QFontInfo(font).family(), "IPAGothic");
}

TEST(Fonts, HalfWidthIsHalfOfFullWidth) {
  App();
  for (int height : {12, 16}) {
    const QFontMetrics metrics(GothicFont(height));
    SCOPED_TRACE(height);
    EXPECT_EQ(metrics.horizontalAdvance(QString::fromUtf8("音")), height);
    EXPECT_EQ(metrics.horizontalAdvance(QString::fromUtf8("休")), height);
    EXPECT_EQ(metrics.horizontalAdvance("0"), height / 2);
    EXPECT_EQ(metrics.horizontalAdvance(QString::fromUtf8("ﾌ")), height / 2);
    // "音符数 %3d/%2d" padded to 16 bytes is 16 half-widths wide.
    EXPECT_EQ(metrics.horizontalAdvance(QString::fromUtf8("音符数   0/ 0   ")), 16 * height / 2);
  }
}

}  // namespace
}  // namespace tonbo
