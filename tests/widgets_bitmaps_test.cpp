// The embedded pictures: every button bitmap and note symbol is there, of
// its size and depth, and holds exactly the pixels of the art it is written
// from; the program icons come in every size.

#include <QFile>
#include <QIcon>

#include "resources/bitmap_art.h"
#include "tests/widgets_support.h"
#include "widgets/bitmaps.h"

namespace tonbo {
namespace {

using widgets_test::App;

// The bits per pixel a BMP file's header gives.
int BitsPerPixel(const QString& resource) {
  // QImage has no 4-bit format, so the depth has to come from the file itself: bytes 28 and 29,
  // low byte first, which is why fewer than 30 bytes count as a failure. -1 stands for a resource
  // that can't be opened or is no BMP.
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = file.readAll();
  if (bytes.size() < 30 || !bytes.startsWith("BM")) return -1;
  return uchar(bytes[28]) | uchar(bytes[29]) << 8;
}

QColor Colour(char key) {
  const int i = art::PaletteIndex(key);
  return QColor(art::kPalette[i].red, art::kPalette[i].green, art::kPalette[i].blue);
}

TEST(Bitmaps, EveryButtonBitmapIs16By16At4BitsAndHoldsItsArt) {
  App();
  const auto all = art::AllButtons();
  // The loop below starts from the art, so a listed name without art would slip past it; the equal
  // counts catch that.
  ASSERT_EQ(int(all.size()), ButtonBitmapNames().size());
  for (const auto& [name, rows] : all) {
    SCOPED_TRACE(name);
    const QImage image = ButtonBitmap(QString::fromStdString(name));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(BitsPerPixel(":/bitmaps/" + QString::fromStdString(name) + ".bmp"), 4);
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (image.pixelColor(x, y) != Colour(rows[size_t(y)][size_t(x)])) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels that differ from the art";
  }
}

TEST(Bitmaps, TheGreyedLooksAreTheGreyShapesOfTheirPairs) {
  App();
  const struct {
    const char* normal;
    const char* greyed;
  } pairs[] = {{"BITMAP_PLAYBACK", "BITMAP_NPLAYBACK"}, {"BITMAP_PLAYNEXT", "BITMAP_NPLAYNEXT"}};
  const QColor face(0xC0, 0xC0, 0xC0), grey(0x80, 0x80, 0x80), white(0xFF, 0xFF, 0xFF);
  for (const auto& p : pairs) {
    const QImage normal = ButtonBitmap(p.normal), greyed = ButtonBitmap(p.greyed);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const QColor g = greyed.pixelColor(x, y);
        // Where the normal picture has a colour other than face, the greyed one must be grey.
        // Where it has face, white is allowed too, so the greyed look may hold more than the grey
        // shape.
        if (normal.pixelColor(x, y) != face)
          EXPECT_EQ(g, grey) << p.greyed << " (" << x << ", " << y << ")";
        else
          EXPECT_TRUE(g == face || g == white) << p.greyed << " (" << x << ", " << y << ")";
      }
  }
}

TEST(Bitmaps, NoteSymbolsAre11By18MonochromeInkOnPaper) {
  App();
  for (int code = 1; code <= 13; ++code) {
    SCOPED_TRACE(code);
    const QImage image = NoteSymbolBitmap(code);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(11, 18));
    EXPECT_EQ(image.depth(), 1);
    EXPECT_EQ(BitsPerPixel(QString(":/bitmaps/NOTE_%1.bmp").arg(code)), 1);
    EXPECT_EQ(QColor(image.color(0)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.color(1)), QColor(Qt::white));
    // Codes start at 1 and the art at index 0, so code 13 is kNotes[12]. The comparison below
    // takes pixel index 0 as ink, which relies on the colour table having black first, as just
    // checked.
    const art::NoteRows& rows = art::kNotes[code - 1];
    int wrong = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 11; ++x)
        if ((image.pixelIndex(x, y) == 0) != (rows[size_t(y)][size_t(x)] == 'X')) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels that differ from the art";
  }
}

TEST(Bitmaps, EverySymbolDiffersFromEveryOther) {
  App();
  // Starting b at a + 1 compares 13 * 12 / 2 = 78 pairs once and no symbol with itself.
  for (int a = 1; a <= 13; ++a)
    for (int b = a + 1; b <= 13; ++b) EXPECT_NE(NoteSymbolBitmap(a), NoteSymbolBitmap(b)) << a << " and " << b;
}

TEST(Bitmaps, UnknownNamesAndCodesGiveNoImage) {
  App();
  EXPECT_TRUE(ButtonBitmap("BITMAP_REWIND").isNull());
  EXPECT_TRUE(ButtonBitmap("").isNull());
  // BITMAP_PLAY is a known name, so this shows that case matters.
  EXPECT_TRUE(ButtonBitmap("bitmap_play").isNull());
  EXPECT_TRUE(NoteSymbolBitmap(0).isNull());
  EXPECT_TRUE(NoteSymbolBitmap(14).isNull());
  EXPECT_TRUE(NoteSymbolBitmap(-1).isNull());
}

TEST(Bitmaps, ProgramIconsComeInEverySize) {
  App();
  for (const QIcon& icon : {PikolaIcon(), RinkaIcon()}) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      // QIcon may hand out a pixmap smaller than asked for, so the size check fails for a size the
      // icon can't fill.
      const QImage image = icon.pixmap(QSize(size, size)).toImage();
      EXPECT_EQ(image.size(), QSize(size, size));
      EXPECT_TRUE(image.hasAlphaChannel());
      EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size << ": opaque in the middle";
    }
  }
  EXPECT_NE(PikolaIcon().pixmap(32).toImage(), RinkaIcon().pixmap(32).toImage());
}

}  // namespace
}  // namespace tonbo
