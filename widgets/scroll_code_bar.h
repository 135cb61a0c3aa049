#pragma once
// A scroll bar that reports what the pointer does to it as scroll codes and
// never moves itself: its owner reads each code, decides the new position
// and sets it with setValue (which keeps it within the range), as the score
// window and the player's position bar do.
//
//   bar = new ScrollCodeBar(Qt::Horizontal, this);
//   connect(bar, &ScrollCodeBar::scrolled, this, &TOKIWA::PositionScrolled);
//
// - A press on an arrow sends SB_LINEUP or SB_LINEDOWN (SB_LINELEFT and
//   SB_LINERIGHT across), a press in the trough before or after the thumb
//   SB_PAGEUP or SB_PAGEDOWN; while the button is held the code repeats,
//   first after kFirstRepeatMs, then every kRepeatMs, as long as the pointer
//   stays on that part (a page repeat so stops where the thumb reaches the
//   pointer).
// - Dragging the thumb moves it with the pointer and sends SB_THUMBTRACK
//   with the position under it whenever that changes; the release sends
//   SB_THUMBPOSITION with the last one. The bar's value stays what the owner
//   set: a thumb that the owner does not follow goes back on release.
// - Every release after a press sends SB_ENDSCROLL.
// - An empty range (minimum equal to maximum, as the editor's tempo spinner
//   has: it has no range of its own, only its arrows count) still takes
//   arrow presses; it shows no thumb, and its trough counts as lying after
//   the position (SB_PAGEDOWN).
// The bar takes no keyboard focus and no wheel (a wheel turn goes on to the
// owner); it has no context menu.

#include <QScrollBar>
#include <QStyle>
#include <QTimer>

class QStyleOptionSlider;

namespace tonbo {

constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_ENDSCROLL = 8;

class ScrollCodeBar : public QScrollBar {
  Q_OBJECT

 public:
  static constexpr int kFirstRepeatMs = 250;
  static constexpr int kRepeatMs = 50;

  explicit ScrollCodeBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  // The thumb's position as drawn: while it is dragged the position under
  // the pointer, else the value.
  int thumbPosition() const { return dragging() ? trackPosition_ : value(); }

 signals:
  // A scroll code; `position` is the thumb position for SB_THUMBTRACK and
  // SB_THUMBPOSITION, else the bar's value.
  void scrolled(int code, int position);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool dragging() const { return pressed_ == QStyle::SC_ScrollBarSlider; }
  bool emptyRange() const { return minimum() >= maximum(); }
  QStyleOptionSlider Option() const;
  QStyle::SubControl PartAt(QPoint point) const;
  int PositionAt(QPoint point) const;
  void Repeat();
  void Send(int code, int position);

  QStyle::SubControl pressed_ = QStyle::SC_None;
  bool overPressed_ = false;  // the pointer is on the pressed part
  QPoint pointer_;
  int dragOffset_ = 0;  // from the thumb's start to the pointer, along the bar
  int trackPosition_ = 0;
  QTimer repeat_;
};

}  // namespace tonbo
