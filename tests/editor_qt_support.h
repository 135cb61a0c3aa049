#pragma once
// What the editor's window tests share: the application object, key events
// as the platform sends them (with the native scan code of X11, the evdev
// code plus 8) or without one, and picture comparisons.

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/fonts.h"
#include "widgets_support.h"

namespace tonbo::editor_test {

inline QApplication& App() {
  // The tests draw off screen unless told otherwise.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication& app = widgets_test::App();
  InstallFontSubstitutes();
  return app;
}

// Derive a fixture from this to have the application before any widget.
struct WithApp {
  WithApp() { App(); }
};

// A key press or release as X11 gives it: `evdev` is the key's evdev code.
inline void SendNativeKey(QWidget* to, QEvent::Type type, int evdev, Qt::Key key, const QString& text = {},
                          bool autoRepeat = false, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent e(type, key, mods, quint32(evdev + 8), 0, 0, text, autoRepeat);
  QApplication::sendEvent(to, &e);
}
inline void TapNativeKey(QWidget* to, int evdev, Qt::Key key, const QString& text = {}) {
  SendNativeKey(to, QEvent::KeyPress, evdev, key, text);
  SendNativeKey(to, QEvent::KeyRelease, evdev, key, text);
}
// A key without a native scan code, as the offscreen platform gives it.
inline void TapKey(QWidget* to, Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(to, &release);
}

// A file dropped on a window, as a file manager drops it.
inline void DropFile(QWidget* on, const std::string& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(on, &enter);
  QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(on, &drop);
}

inline QImage Picture(QWidget* w) { return widgets_test::Picture(*w); }

// The points where two pictures of one size differ.
inline std::vector<QPoint> Differences(const QImage& a, const QImage& b) {
  std::vector<QPoint> d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) d.emplace_back(x, y);
  return d;
}

// True when `b` is `a` with exactly the pixels of `rects` inverted.
inline bool InvertedExactly(const QImage& a, const QImage& b, const std::vector<QRect>& rects) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      bool inside = false;
      for (const QRect& r : rects) inside = inside || r.contains(x, y);
      const QRgb expected = inside ? (a.pixel(x, y) ^ 0x00FFFFFF) : a.pixel(x, y);
      if ((b.pixel(x, y) & 0x00FFFFFF) != (expected & 0x00FFFFFF)) return false;
    }
  return true;
}

// Whether any pixel in the rectangle is dark (ink).
inline bool HasInk(const QImage& image, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) return true;
  return false;
}

// The bounding box of the dark pixels within `r`.
inline QRect InkBox(const QImage& image, const QRect& r) {
  QRect box;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace tonbo::editor_test
