/*
 * Builds the text font, registering its substitute family first so that no separate setup call is
 * needed.
 */
#include "widgets/fonts.h"

#include <QStringList>

namespace tonbo {

void InstallFontSubstitutes() {
  if (!QFont::substitutes(kGothicFamily).contains("IPAGothic")) QFont::insertSubstitution(kGothicFamily, "IPAGothic");
}

QFont GothicFont(int pixelHeight) {
  InstallFontSubstitutes();
  QFont font(kGothicFamily);
  // Pixels, not points, keep the height independent of screen DPI.
  font.setPixelSize(pixelHeight);
  font.setWeight(QFont::Normal);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::Monospace);
  font.setKerning(false);
  return font;
}

}  // namespace tonbo
