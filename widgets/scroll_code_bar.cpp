/*
 * Turns pointer input on a QScrollBar into scroll codes, without ever calling setValue. A press
 * picks a part by hit test and stores it in pressed_, which then steers moves, repeats, release
 * and painting until it is cleared. Arrows and trough run on the repeat timer, while the thumb
 * follows trackPosition_ and leaves the timer alone. Hit testing, geometry and drawing all start
 * from Option(), so they agree on where the thumb is.
 */
#include "widgets/scroll_code_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QWheelEvent>

namespace tonbo {

ScrollCodeBar::ScrollCodeBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  setFocusPolicy(Qt::NoFocus);
  setContextMenuPolicy(Qt::NoContextMenu);
  // QScrollBar starts with 0 to 99; this makes the range empty until the owner sets one.
  setRange(0, 0);
  repeat_.setSingleShot(false);
  connect(&repeat_, &QTimer::timeout, this, &ScrollCodeBar::Repeat);
}

QStyleOptionSlider ScrollCodeBar::Option() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.subControls = QStyle::SC_All;
  // During a drag the thumb is laid out at the tracked position, since value() stays put unless
  // the owner changes it.
  if (dragging()) option.sliderPosition = option.sliderValue = trackPosition_;
  if (emptyRange()) option.subControls &= ~QStyle::SC_ScrollBarSlider;
  return option;
}

QStyle::SubControl ScrollCodeBar::PartAt(QPoint point) const {
  const QStyleOptionSlider option = Option();
  QStyle::SubControl part = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, point, this);
  // Without a range there is no thumb: the whole trough lies after the position.
  if (emptyRange() && (part == QStyle::SC_ScrollBarSlider || part == QStyle::SC_ScrollBarSubPage))
    part = QStyle::SC_ScrollBarAddPage;
  return part;
}

// The position whose thumb starts where the pointer, less its offset into
// the thumb, is.
int ScrollCodeBar::PositionAt(QPoint point) const {
  const QStyleOptionSlider option = Option();
  const QRect groove = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
  const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  const bool across = orientation() == Qt::Horizontal;
  const int length = across ? thumb.width() : thumb.height();
  const int start = across ? groove.left() : groove.top();
  // The last pixel at which the thumb can start. With a groove from 20 to 119 and a thumb of 20,
  // end is 100 and the travel 80; over a range of 0 to 40, a pointer at 75 with offset 5 gives 50
  // of 80, so position 25. Points beyond either end give the minimum or maximum.
  const int end = (across ? groove.right() : groove.bottom()) - length + 1;
  const int at = (across ? point.x() : point.y()) - dragOffset_;
  return QStyle::sliderValueFromPosition(minimum(), maximum(), at - start, end - start, option.upsideDown);
}

void ScrollCodeBar::Send(int code, int position) { emit scrolled(code, position); }

void ScrollCodeBar::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || pressed_ != QStyle::SC_None) return;
  pointer_ = event->position().toPoint();
  const QStyle::SubControl part = PartAt(pointer_);
  int code = -1;
  switch (part) {
    case QStyle::SC_ScrollBarSubLine: code = SB_LINEUP; break;
    case QStyle::SC_ScrollBarAddLine: code = SB_LINEDOWN; break;
    case QStyle::SC_ScrollBarSubPage: code = SB_PAGEUP; break;
    case QStyle::SC_ScrollBarAddPage: code = SB_PAGEDOWN; break;
    case QStyle::SC_ScrollBarSlider: {
      const QStyleOptionSlider option = Option();
      const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
      // Keeps the grabbed spot under the pointer, so the thumb does not jump when the drag begins.
      dragOffset_ = orientation() == Qt::Horizontal ? pointer_.x() - thumb.left() : pointer_.y() - thumb.top();
      trackPosition_ = value();
      pressed_ = part;
      update();
      return;
    }
    default: return;
  }
  pressed_ = part;
  overPressed_ = true;
  update();
  Send(code, value());
  repeat_.start(kFirstRepeatMs);
}

void ScrollCodeBar::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (pressed_ == QStyle::SC_None) return;
  pointer_ = event->position().toPoint();
  if (dragging()) {
    const int position = PositionAt(pointer_);
    // Several pixels can map to one position; only a change is reported.
    if (position == trackPosition_) return;
    trackPosition_ = position;
    update();
    Send(SB_THUMBTRACK, position);
    return;
  }
  const bool over = PartAt(pointer_) == pressed_;
  if (over != overPressed_) {
    overPressed_ = over;
    update();
  }
}

void ScrollCodeBar::Repeat() {
  // The timer was started with the longer first delay; from the first tick on it runs at the short
  // one.
  repeat_.setInterval(kRepeatMs);
  // The thumb may have moved under the pointer since the last code.
  overPressed_ = PartAt(pointer_) == pressed_;
  if (!overPressed_) {
    update();
    // The timer keeps running, so the codes resume if the pointer returns to the part.
    return;
  }
  switch (pressed_) {
    case QStyle::SC_ScrollBarSubLine: Send(SB_LINEUP, value()); break;
    case QStyle::SC_ScrollBarAddLine: Send(SB_LINEDOWN, value()); break;
    case QStyle::SC_ScrollBarSubPage: Send(SB_PAGEUP, value()); break;
    case QStyle::SC_ScrollBarAddPage: Send(SB_PAGEDOWN, value()); break;
    default: break;
  }
}

void ScrollCodeBar::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || pressed_ == QStyle::SC_None) return;
  repeat_.stop();
  // Must be read before pressed_ is cleared, because dragging() is derived from it.
  const bool wasDragging = dragging();
  pressed_ = QStyle::SC_None;
  overPressed_ = false;
  update();
  if (wasDragging) Send(SB_THUMBPOSITION, trackPosition_);
  // value() is read after the code above went out, so it includes a position that a directly
  // connected owner has just set.
  Send(SB_ENDSCROLL, value());
}

void ScrollCodeBar::wheelEvent(QWheelEvent* event) { event->ignore(); }

void ScrollCodeBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionSlider option = Option();
  // An arrow or trough part looks pressed only while the pointer is on it, the thumb for the whole
  // drag.
  if (dragging() || (pressed_ != QStyle::SC_None && overPressed_)) {
    option.activeSubControls = pressed_;
    option.state |= QStyle::State_Sunken;
  }
  style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
}

}  // namespace tonbo
