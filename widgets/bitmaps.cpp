/*
 * Turns names and length codes into paths in the embedded resources and keeps the decoded bitmaps
 * in function-local caches. Each load is preceded by EnsureResources, because the paths resolve
 * only once the library's resources are registered. Icons are not cached here: each call builds a
 * new QIcon.
 */
#include "widgets/bitmaps.h"

#include <QHash>
#include <array>

// The resource initialiser lives in the static library's object for
// resources/bitmaps.qrc; calling it here links that object into the program.
static void InitBitmapResources() { Q_INIT_RESOURCE(bitmaps); }

namespace tonbo {
namespace {

const char* const kButtonNames[] = {
    "BITMAP_PLAY",  "BITMAP_STOP",     "BITMAP_PAUSE",     "BITMAP_OPEN",     "BITMAP_FLAT",
    "BITMAP_SHARP", "BITMAP_PLAYBACK", "BITMAP_NPLAYBACK", "BITMAP_PLAYNEXT", "BITMAP_NPLAYNEXT",
};

constexpr int kNoteSymbols = 13;
const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

void EnsureResources() {
  // The comma expression gives the void call a value, so the static's initialisation runs it
  // exactly once.
  static const bool done = (InitBitmapResources(), true);
  (void)done;
}

QIcon ProgramIcon(const QString& program) {
  EnsureResources();
  QIcon icon;
  for (int size : kIconSizes) icon.addFile(QString(":/icons/%1_%2.png").arg(program).arg(size), QSize(size, size));
  return icon;
}

}  // namespace

QImage ButtonBitmap(const QString& name) {
  static QHash<QString, QImage> cache;
  if (const auto found = cache.constFind(name); found != cache.constEnd()) return *found;
  EnsureResources();
  QImage image;
  if (ButtonBitmapNames().contains(name)) image.load(":/bitmaps/" + name + ".bmp", "BMP");
  // Null images are stored too, so an unknown name is checked against the list only once.
  cache.insert(name, image);
  return image;
}

QStringList ButtonBitmapNames() {
  QStringList names;
  for (const char* name : kButtonNames) names << QString::fromLatin1(name);
  return names;
}

QImage NoteSymbolBitmap(int lengthCode) {
  // One slot more than there are symbols lets the code index directly: 13 uses cache[13], and slot
  // 0 stays empty.
  static std::array<QImage, kNoteSymbols + 1> cache;
  if (lengthCode < 1 || lengthCode > kNoteSymbols) return QImage();
  QImage& image = cache[size_t(lengthCode)];
  // Null means not loaded yet, so a failed load is tried again on the next call.
  if (image.isNull()) {
    EnsureResources();
    QImage loaded(QString(":/bitmaps/NOTE_%1.bmp").arg(lengthCode), "BMP");
    // The reader may order the two colours either way; ink comes first.
    if (!loaded.isNull())
      image = loaded.convertToFormat(QImage::Format_RGB32)
                  .convertToFormat(QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(0xFF, 0xFF, 0xFF)}, Qt::ThresholdDither);
  }
  return image;
}

QIcon PikolaIcon() { return ProgramIcon("pikola"); }
QIcon RinkaIcon() { return ProgramIcon("rinka"); }

}  // namespace tonbo
