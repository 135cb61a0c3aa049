#include "editor/piano_window.h"

#include <QTest>
#include <gtest/gtest.h>

#include "core/scan_codes.h"
#include "editor_qt_support.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using namespace editor_test;

struct Piano : WithApp {
  Piano() : w([this](int p) { sounds.push_back(p); }) {
    QObject::connect(&w, &PIANOWIN::keyPlayed, [this](int p) { played.push_back(p); });
    w.show();
  }
  std::vector<int> sounds, played;
  PIANOWIN w;
};

TEST(PianoWindow, KeysAndLabels) {
  Piano p;
  EXPECT_EQ(p.w.size(), QSize(672, 80));
  const QImage img = Picture(&p.w);
  // White keys with their outline inside their 32 pixels; black keys over them.
  for (int i = 0; i < 21; ++i) {
    EXPECT_EQ(img.pixel(32 * i, 60), qRgb(0, 0, 0)) << i;
    EXPECT_EQ(img.pixel(32 * i + 31, 60), qRgb(0, 0, 0)) << i;
    EXPECT_EQ(img.pixel(32 * i + 3, 75), qRgb(255, 255, 255)) << i;
    EXPECT_EQ(img.pixel(32 * i + 16, 0), qRgb(0, 0, 0)) << i;  // the top outline
  }
  for (int i : {0, 1, 3, 4, 5, 7, 20 - 1}) {
    EXPECT_EQ(img.pixel(32 * i + 20, 10), qRgb(0, 0, 0)) << i;
    EXPECT_EQ(img.pixel(32 * i + 43, 39), qRgb(0, 0, 0)) << i;
    EXPECT_EQ(img.pixel(32 * i + 30, 41), qRgb(255, 255, 255)) << i;
  }
  EXPECT_EQ(img.pixel(32 * 2 + 25, 10), qRgb(255, 255, 255));  // none after E
  // The letters sit in the middle octave only: white keys at (32 i + 10, 50),
  // black keys at (32 i + 26, 20), white on black.
  for (int i = 0; i < 21; ++i) {
    const QRect letter(32 * i + 10, 50, 12, 18);
    EXPECT_EQ(HasInk(img, letter), i >= 7 && i < 14) << i;
    if (i >= 7 && i < 14) {
      EXPECT_GE(InkBox(img, letter).left(), 32 * i + 10);
    }
  }
  const QRect s(32 * 7 + 26, 20, 12, 16);
  bool white = false;
  for (int y = s.top(); y <= s.bottom(); ++y)
    for (int x = s.left(); x <= s.right(); ++x) white = white || qGray(img.pixel(x, y)) > 128;
  EXPECT_TRUE(white);
}

TEST(PianoWindow, TheSoundingKeyIsMarkedByInvertingItsBox) {
  Piano p;
  const QImage before = Picture(&p.w);
  p.w.KeyDown(scan::kZ, true);
  EXPECT_TRUE(InvertedExactly(before, Picture(&p.w), {QRect(224 + 10, 50, 12, 20)}));
  p.w.KeyDown(scan::kD, true);  // D#: its box is inside the black key
  EXPECT_TRUE(InvertedExactly(before, Picture(&p.w), {QRect(224 + 32 + 26, 20, 12, 16)}));
  p.w.KeyUp(scan::kD);
  EXPECT_EQ(Picture(&p.w), before);
  EXPECT_EQ(p.played, (std::vector<int>{84, 87}));
  EXPECT_EQ(p.sounds, (std::vector<int>{84, 87, 0}));
}

TEST(PianoWindow, OctaveKeysMoveTheLetters) {
  Piano p;
  p.w.KeyDown(scan::kPeriod, true);
  const QImage img = Picture(&p.w);
  EXPECT_FALSE(HasInk(img, QRect(224 + 10, 50, 12, 18)));
  EXPECT_TRUE(HasInk(img, QRect(448 + 10, 50, 12, 18)));
  p.w.KeyDown(scan::kZ, true);
  EXPECT_EQ(p.played, std::vector<int>{96});
}

TEST(PianoWindow, MarkersShowInTheirColours) {
  Piano p;
  QTest::mouseClick(&p.w, Qt::RightButton, {}, QPoint(5, 70));         // C of the lowest octave
  QTest::mouseClick(&p.w, Qt::RightButton, {}, QPoint(224 + 25, 10));  // C# of the lettered one
  const QImage img = Picture(&p.w);
  auto pixelsOf = [&](QRect r, QRgb colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += (img.pixel(x, y) | 0xFF000000) == colour;
    return n;
  };
  // Outside the lettered octave a marked key shows a box of a space's size;
  // inside, the letter's background is the marker colour.
  EXPECT_GT(pixelsOf(QRect(10, 50, 8, 16), PIANOWIN::kWhiteMarker), 100);
  EXPECT_EQ(pixelsOf(QRect(20, 0, 10, 80), PIANOWIN::kWhiteMarker), 0);
  EXPECT_GT(pixelsOf(QRect(224 + 26, 20, 8, 16), PIANOWIN::kBlackMarker), 50);
  EXPECT_EQ(pixelsOf(QRect(224 + 32 + 20, 0, 24, 40), PIANOWIN::kBlackMarker), 0);
  EXPECT_TRUE(p.played.empty());
  EXPECT_TRUE(p.sounds.empty());
}

TEST(PianoWindow, MouseClicksPlayTheKeyUnderThePointer) {
  Piano p;
  QTest::mouseClick(&p.w, Qt::LeftButton, {}, QPoint(224 + 32 * 4 + 5, 70));   // G, lower half
  QTest::mouseClick(&p.w, Qt::LeftButton, {}, QPoint(224 + 32 * 4 + 25, 30));  // G#, upper half
  EXPECT_EQ(p.played, (std::vector<int>{91, 92}));
  EXPECT_EQ(p.sounds, (std::vector<int>{91, 0, 92, 0}));
  p.w.setEnabled(false);
  QTest::mouseClick(&p.w, Qt::LeftButton, {}, QPoint(5, 70));
  EXPECT_EQ(p.played.size(), 2u);
}

}  // namespace
}  // namespace tonbo
