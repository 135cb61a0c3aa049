#include "widgets/cgbutton.h"

#include "widgets/accessible_names.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>
#include <initializer_list>

#include "widgets/bitmaps.h"

namespace tonbo {
namespace {

constexpr int kRaisedInset = 2;
constexpr int kPressedInset = 4;

// A one-pixel line from `from` towards `to`, the end point not drawn, as a
// line drawn with a pen moved from point to point leaves it.
void Line(QPainter& painter, QPoint from, QPoint to, const QColor& colour) {
  QRect pixels;
  if (from.y() == to.y()) {
    const int left = to.x() > from.x() ? from.x() : to.x() + 1;
    pixels = QRect(left, from.y(), std::abs(to.x() - from.x()), 1);
  } else {
    const int top = to.y() > from.y() ? from.y() : to.y() + 1;
    pixels = QRect(from.x(), top, 1, std::abs(to.y() - from.y()));
  }
  painter.fillRect(pixels, colour);
}

// Lines through `points` in turn.
void Polyline(QPainter& painter, std::initializer_list<QPoint> points, const QColor& colour) {
  const QPoint* p = points.begin();
  for (size_t i = 1; i < points.size(); ++i) Line(painter, p[i - 1], p[i], colour);
}

// The rectangle [left, right) × [top, bottom), filled when not empty.
void Fill(QPainter& painter, int left, int top, int right, int bottom, const QColor& colour) {
  if (right > left && bottom > top) painter.fillRect(QRect(left, top, right - left, bottom - top), colour);
}

QImage LoadBitmap(const QString& name) {
  QImage image = ButtonBitmap(name);
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

CGBUTTON::CGBUTTON(QWidget* parent, const QString& bitmapName, int style, int id)
    : QWidget(parent), id_(id), style_(style & 0xFFFF), bitmap_(LoadBitmap(bitmapName)), displaySize_(bitmap_.size()) {
  // Read by screen readers as a push button, from the first one made.
  InstallGraphicButtonAccessibility();
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CGBUTTON::SetDisplaySize(bool percent, quint16 width, quint16 height) {
  if (percent)
    displaySize_ = QSize(bitmap_.width() * width / 100, bitmap_.height() * height / 100);
  else
    displaySize_ = QSize(width, height);
}

void CGBUTTON::SwapBitmap(const char* bitmapName) {
  if (!bitmapName) return;
  bitmap_ = LoadBitmap(QString::fromUtf8(bitmapName));
  displaySize_ = bitmap_.size();
}

QColor CGBUTTON::faceColour() const {
  return (style_ & kFixedGrey) ? QColor(0xC0, 0xC0, 0xC0) : palette().color(QPalette::Button);
}
QColor CGBUTTON::shadowColour() const {
  return (style_ & kFixedGrey) ? QColor(0x80, 0x80, 0x80) : palette().color(QPalette::Dark);
}
QColor CGBUTTON::frameColour() const {
  return (style_ & kFixedGrey) ? QColor(0x40, 0x40, 0x40) : palette().color(QPalette::Shadow);
}
QColor CGBUTTON::highlightColour() const { return palette().color(QPalette::Light); }

CGBUTTON::Placement CGBUTTON::Place(bool pressedLook) const {
  const int w = width(), h = height();
  const int inset = pressedLook ? kPressedInset : kRaisedInset;
  // A stretched image fills the client area less its border, so it starts
  // at the border as an uncentred one does.
  const bool fixedOffset = style_ & (kNotCentred | kStretched);

  // Centred (integer division truncates toward zero), never nearer the edge
  // than the inset.
  auto offset = [&](int client, int image) {
    const int centred = pressedLook ? (client - image - 4) / 2 + 4 : (client - image) / 2;
    return (fixedOffset || centred < inset) ? inset : centred;
  };
  // The drawn length and the part of the image it shows: a button shorter
  // than its image plus the border shows the image's first part at 1:1.
  auto extent = [&](int client, int display, int natural, int& target, int& source) {
    if (client - 4 < display || (style_ & kStretched)) {
      target = client - 4;
      source = (style_ & kStretched) || display == 0 ? natural : natural * (client - 4) / display;
    } else {
      target = display;
      source = natural;
    }
  };

  Placement placement;
  int targetW, sourceW, targetH, sourceH;
  extent(w, displaySize_.width(), bitmap_.width(), targetW, sourceW);
  extent(h, displaySize_.height(), bitmap_.height(), targetH, sourceH);
  placement.target = QRect(offset(w, displaySize_.width()), offset(h, displaySize_.height()), targetW, targetH);
  placement.source = QRect(0, 0, sourceW, sourceH);
  return placement;
}

void CGBUTTON::DrawMargins(QPainter& painter, const QRect& image) const {
  const int w = width(), h = height();
  const int x = image.x(), y = image.y();
  const int right = x + image.width(), bottom = y + image.height();
  const QColor face = faceColour();
  Fill(painter, 0, 0, x, h, face);
  Fill(painter, 0, 0, w, y, face);
  Fill(painter, right, 0, w, h, face);
  Fill(painter, 0, bottom, w, h, face);
}

void CGBUTTON::DrawRaised(QPainter& painter) const {
  const int w = width(), h = height();
  const Placement at = Place(false);
  DrawMargins(painter, at.target);
  Polyline(painter, {{w - 1, 0}, {w - 1, h - 1}, {0, h - 1}}, frameColour());
  Polyline(painter, {{w - 2, 1}, {w - 2, h - 2}, {1, h - 2}}, shadowColour());
  Polyline(painter, {{w - 1, 0}, {0, 0}, {0, h - 1}}, faceColour());
  Polyline(painter, {{w - 2, 1}, {1, 1}, {1, h - 2}}, highlightColour());
  DrawImage(painter, at);
}

void CGBUTTON::DrawPressed(QPainter& painter) const {
  const Placement at = Place(true);
  DrawMargins(painter, at.target);
  Polyline(painter, {{width() - 1, 0}, {0, 0}, {0, height() - 1}}, frameColour());
  Polyline(painter, {{width() - 2, 1}, {1, 1}, {1, height() - 2}}, shadowColour());
  DrawImage(painter, at);
}

void CGBUTTON::DrawImage(QPainter& painter, const Placement& at) const {
  if (at.target.isEmpty()) return;
  // Face first, so that a button without an image (or an image part too
  // small to show) leaves no hole.
  painter.fillRect(at.target, faceColour());
  if (hasBitmap() && !at.source.isEmpty()) painter.drawImage(at.target, bitmap_, at.source);
}

void CGBUTTON::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The pressed look is drawn over the raised one, which leaves whatever it
  // does not cover as the raised paint drew it.
  DrawRaised(painter);
  if (pressed_) DrawPressed(painter);
}

void CGBUTTON::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  repaint();
  emit pressed(id_);
}

void CGBUTTON::changeEvent(QEvent* event) {
  // A button disabled while held gets no release: it rises without a click.
  if (event->type() == QEvent::EnabledChange && !isEnabled() && pressed_) {
    pressed_ = false;
    update();
  }
  QWidget::changeEvent(event);
}

void CGBUTTON::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = false;
  update();
  emit clicked(id_);
}

}  // namespace tonbo
