#pragma once
// What the widget tests share: the one QApplication (made on first use, on
// the platform the tests run with, offscreen under ctest), pictures of
// widgets and their comparison.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

namespace tonbo::widgets_test {

// It lives until the process ends: destroyed among the static objects at
// exit it would outlive parts of Qt it needs.
inline QApplication& App() {
  static int argc = 1;
  static char name[] = "widgets_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A widget's picture at one device pixel per logical pixel.
inline QImage Picture(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

inline QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Two pictures of the same size with the same colours, or the first pixel
// where they differ.
inline ::testing::AssertionResult SamePixels(const QImage& actual, const QImage& expected) {
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << "size " << actual.width() << " x " << actual.height() << ", expected "
                                         << expected.width() << " x " << expected.height();
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x)
      if (actual.pixel(x, y) != expected.pixel(x, y))
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << actual.pixelColor(x, y).name().toStdString()
               << ", expected " << expected.pixelColor(x, y).name().toStdString();
  return ::testing::AssertionSuccess();
}

}  // namespace tonbo::widgets_test
