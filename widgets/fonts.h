#pragma once
// The one font the windows draw their texts with, "ＭＳ ゴシック": a Japanese
// monospace font whose half-width characters are half as wide as the
// full-width ones, so that a text of n Shift-JIS bytes is n half-widths
// wide. On Linux the family is substituted by IPA Gothic
// (fonts-ipafont-gothic), which has the same metrics.

#include <QFont>
#include <QString>

namespace tonbo {

// The family name as the windows ask for it.
inline const QString kGothicFamily = QStringLiteral("ＭＳ ゴシック");

// Makes "ＭＳ ゴシック" resolve to IPA Gothic. Call once after creating the
// application, before any window asks for the font; calling it again does
// no harm.
void InstallFontSubstitutes();

// "ＭＳ ゴシック" of the given character height in pixels (16 for the note
// counter and the score), normal weight, fixed pitch.
QFont GothicFont(int pixelHeight);

}  // namespace tonbo
