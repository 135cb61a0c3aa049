/*
 * Shows the score and turns Qt's mouse, wheel, scroll bar and menu input into calls on the editor.
 * A command's result goes through Apply, which refreshes the picture when asked and passes on
 * reached limits. ScoreRefresh brings the image up to date, then the scroll bar, then schedules
 * the changed area, and paintEvent merely copies from that image.
 */
#include "editor/score_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>

#include "widgets/scroll_code_bar.h"

namespace tonbo::pikola {

MLDTEXTWIN::MLDTEXTWIN(QWidget* parent) : QWidget(parent), bar_(new ScrollCodeBar(Qt::Vertical, this)) {
  setFocusPolicy(Qt::NoFocus);
  // Qt does not clear the background before painting, so the image and the scroll bar have to
  // cover the window.
  setAttribute(Qt::WA_OpaquePaintEvent);
  bar_->setFocusPolicy(Qt::NoFocus);
  bar_->setRange(0, 0);
  bar_->setSingleStep(1);
  connect(bar_, &ScrollCodeBar::scrolled, this, &MLDTEXTWIN::Scrolled);
}

// Depends on the bar's current width, so the bar must have its geometry before this is used for a
// layout.
QSize MLDTEXTWIN::cellArea() const { return QSize(std::max(0, width() - bar_->width()), height()); }

void MLDTEXTWIN::UpdateScrollBar() {
  // ScrollMaximum falls below zero when the notes leave room in the view; the bar then gets the
  // empty range 0 to 0.
  bar_->setRange(0, std::max(0, editor_.ScrollMaximum()));
  bar_->setPageStep(std::max(1, editor_.visibleRows()));
  bar_->setValue(editor_.topRow());
}

// The renderer runs first because it may clamp the editor's top row, which the scroll bar then
// shows. The counter signal goes out even when no pixel changed.
void MLDTEXTWIN::ScoreRefresh(bool full) {
  const QRegion changed = renderer_.Refresh(editor_, cellArea(), devicePixelRatioF(), full);
  UpdateScrollBar();
  if (!changed.isEmpty()) update(changed);
  emit NoteCounter(editor_.movingEnd(), editor_.count());
}

// Limits are taken even when nothing is to be redrawn, so a command that could change nothing is
// still reported. Taking them resets them, so a report is not sent twice.
void MLDTEXTWIN::Apply(Redraw redraw) {
  if (redraw != Redraw::None) ScoreRefresh(redraw == Redraw::Full);
  if (const EditLimits limits = editor_.TakeLimits(); limits.Any()) emit LimitsReached(limits);
}

void MLDTEXTWIN::ScoreInsertNote(int pitch, int lengthCode) { Apply(editor_.ScoreInsertNote(pitch, lengthCode)); }
void MLDTEXTWIN::ScoreTranspose(int semitones) { Apply(editor_.ScoreTranspose(semitones)); }
void MLDTEXTWIN::ScoreApplyLength(int lengthCode) { Apply(editor_.ScoreApplyLength(lengthCode)); }
void MLDTEXTWIN::ScoreFollow() { Apply(editor_.ScoreFollow()); }
void MLDTEXTWIN::KeyDown(int scanCode) { Apply(editor_.KeyDown(scanCode)); }
void MLDTEXTWIN::KeyUp(int scanCode) { editor_.KeyUp(scanCode); }

void MLDTEXTWIN::EditCommand(int id) {
  switch (id) {
    case 121: Apply(editor_.Cut()); break;
    case 122: Apply(editor_.Copy()); break;
    case 123: Apply(editor_.Paste()); break;
    case 124: Apply(editor_.SelectAll()); break;
    case 125: Apply(editor_.Undo()); break;
    case 126: Apply(editor_.Redo()); break;
  }
}

void MLDTEXTWIN::Scrolled(int code, int position) {
  // Codes without a case below reach the editor as Other.
  ScrollCode c = ScrollCode::Other;
  switch (code) {
    case SB_LINEUP: c = ScrollCode::LineUp; break;
    case SB_LINEDOWN: c = ScrollCode::LineDown; break;
    case SB_PAGEUP: c = ScrollCode::PageUp; break;
    case SB_PAGEDOWN: c = ScrollCode::PageDown; break;
    case SB_THUMBTRACK: c = ScrollCode::ThumbTrack; break;
  }
  Apply(editor_.Scroll(c, position));
}

void MLDTEXTWIN::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QImage& image = renderer_.image();
  for (const QRect& r : event->region()) {
    const QRect inside = r & QRect(QPoint(0, 0), cellArea());
    if (inside.isEmpty()) continue;
    const qreal s = image.devicePixelRatio();
    // The target is in logical pixels and the source in image pixels: at ratio 2, the area (10,
    // 20, 32, 48) is read from (20, 40, 64, 96).
    p.drawImage(inside, image, QRectF(inside.x() * s, inside.y() * s, inside.width() * s, inside.height() * s));
  }
}

void MLDTEXTWIN::resizeEvent(QResizeEvent*) {
  const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar_);
  // The bar is placed first since cellArea subtracts its width, and the editor learns the new size
  // before the refresh takes its snapshot.
  bar_->setGeometry(width() - barWidth, 0, barWidth, height());
  const QSize area = cellArea();
  editor_.Resize(area.width(), area.height());
  ScoreRefresh(true);
}

void MLDTEXTWIN::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  Apply(editor_.MousePress(p.x(), p.y()));
  // The main window keeps the keyboard focus.
  if (QWidget* main = window()) main->setFocus(Qt::MouseFocusReason);
}

void MLDTEXTWIN::mouseMoveEvent(QMouseEvent* event) {
  // A move event names no button of its own, so the held buttons are tested.
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint p = event->position().toPoint();
  Apply(editor_.MouseMove(p.x(), p.y()));
}

void MLDTEXTWIN::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) editor_.MouseRelease();
}

void MLDTEXTWIN::wheelEvent(QWheelEvent* event) {
  // Three rows a notch, as text views scroll.
  wheelRemainder_ += event->angleDelta().y();
  // High-resolution wheels send parts of a notch: three deltas of 50 make 150, which scrolls one
  // notch and keeps 30 for the next event. The remainder keeps its sign, so turning back first
  // uses it up.
  while (wheelRemainder_ >= 120 || wheelRemainder_ <= -120) {
    const bool up = wheelRemainder_ > 0;
    wheelRemainder_ += up ? -120 : 120;
    for (int i = 0; i < 3; ++i) Apply(editor_.Scroll(up ? ScrollCode::LineUp : ScrollCode::LineDown));
  }
  event->accept();
}

}  // namespace tonbo::pikola
