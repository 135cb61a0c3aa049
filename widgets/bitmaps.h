#pragma once
// The pictures both programs carry, embedded in the program with Qt's
// resource system (resources/bitmaps.qrc): the button bitmaps, the editor's
// note symbols and the program icons. Each is loaded once and then shared
// (QImage copies are cheap). The files are drawn by resources/make_bitmaps.cpp
// and resources/make_icons.cpp.

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

namespace tonbo {

// A button bitmap by its resource name: "BITMAP_PLAY", "BITMAP_STOP",
// "BITMAP_PAUSE", "BITMAP_OPEN", "BITMAP_FLAT", "BITMAP_SHARP",
// "BITMAP_PLAYBACK", "BITMAP_PLAYNEXT" and their greyed looks
// "BITMAP_NPLAYBACK", "BITMAP_NPLAYNEXT". 16 × 16, 4 bits per pixel, drawn on
// the buttons' face grey C0C0C0. A null image for any other name.
QImage ButtonBitmap(const QString& name);
QStringList ButtonBitmapNames();

// The note symbol of a LengthCode (1..13), 11 × 18 pixels, one bit per
// pixel: colour index 0 is the ink (black), 1 the paper (white), as a
// monochrome bitmap copied onto a window with the default colours shows.
// A window that wants other colours sets them with QImage::setColor on its
// copy. A null image for any other code.
QImage NoteSymbolBitmap(int lengthCode);

// The program icons, as PNG pictures of several sizes (16 to 256 pixels).
QIcon PikolaIcon();
QIcon RinkaIcon();

}  // namespace tonbo
