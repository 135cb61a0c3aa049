#pragma once
// CGBUTTON, the graphic push button of both main windows: a raised
// three-dimensional button showing a bitmap in its face, sunk while the left
// mouse button is held on it, reporting the click to its owner.
//
//   auto* play = new CGBUTTON(this, "BITMAP_PLAY", CGBUTTON::kFixedGrey, 11);
//   play->setGeometry(10, 120, 30, 22);
//   connect(play, &CGBUTTON::clicked, this, &TOKIWA::Command);
//
// The bitmap is one of the button bitmaps of widgets/bitmaps.h, named as its
// resource ("BITMAP_PLAY"); a name that is not one leaves the face empty, and
// the button still draws its frame and reports clicks.
//
// Geometry, from the client width W and height H on every paint:
//  - raised, the image sits centred, at ((W - w) / 2, (H - h) / 2) for the
//    display size w × h, and never nearer the edge than 2; pressed, at
//    ((W - w - 4) / 2 + 4, (H - h - 4) / 2 + 4) and never nearer than 4, so a
//    pressed image moves two pixels right and down (a 16 × 16 image in a
//    24 × 24 button: (4, 4) raised, (6, 6) pressed);
//  - a button narrower (lower) than its image plus a 2-pixel border on each
//    side shows the image's left (top) part at 1:1, in W - 4 (H - 4) pixels;
//  - kNotCentred puts the image at (2, 2) raised and (4, 4) pressed;
//  - kStretched draws the whole image into W - 4 × H - 4 pixels, from
//    (2, 2) raised and (4, 4) pressed, as it fills the client area less its
//    border;
//  - the display size scales the image (SetDisplaySize).
// Raised: the margins around the image face-coloured; frame colour down the
// right edge and along the bottom, a shadow line inside it; face colour along
// the top and down the left edge, a highlight line inside it; then the image.
// Each line leaves out its end point, and a later line covers an earlier one
// where they meet. Pressed: the margins again at the pressed offset (which
// covers the raised right and bottom edges), frame colour along the top and
// down the left edge, a shadow line inside it, the image.
//
// All drawing happens in paintEvent: the press sets the pressed state and
// repaints at once. The button never takes the keyboard focus (the main
// window keeps it). A disabled button gets no mouse input and looks the same;
// the player greys its buttons by swapping their bitmaps. One disabled while
// held rises without a click.

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace tonbo {

class CGBUTTON : public QWidget {
  Q_OBJECT

 public:
  // Style bits, given at creation.
  static constexpr int kNotCentred = 0x01;  // image at (2, 2) raised, (4, 4) pressed
  static constexpr int kStretched = 0x02;   // image fills the client area less a 2-pixel border
  static constexpr int kFixedGrey = 0x08;   // face C0C0C0, shadow 808080, frame 404040
  // The bitmap's colour table is its palette. Accepted and changes nothing:
  // an image here always draws in its own colours.
  static constexpr int kPalette = 0x20;

  // A button showing the bitmap `bitmapName`, with the style bits `style`
  // (the low 16 bits count) and the identifier `id` that its signals carry.
  CGBUTTON(QWidget* parent, const QString& bitmapName, int style, int id);

  int id() const { return id_; }
  int style() const { return style_; }
  bool hasBitmap() const { return !bitmap_.isNull(); }
  QSize naturalSize() const { return bitmap_.size(); }
  QSize displaySize() const { return displaySize_; }
  bool isPressed() const { return pressed_; }

  // Sets the size at which the image is drawn: with `percent` true, width
  // and height are percentages of the image's own size (integer division),
  // else pixels. Nothing is repainted; the caller updates when it wants.
  void SetDisplaySize(bool percent, quint16 width, quint16 height);

  // Replaces the bitmap by the one named `bitmapName` and resets the display
  // size to its size; a name that is not a bitmap leaves the face empty (and
  // the display size 0 × 0). A null name changes nothing. Nothing is
  // repainted; the caller updates.
  void SwapBitmap(const char* bitmapName);

  // The colours the button draws with: the fixed greys under kFixedGrey,
  // else the palette's Button, Dark and Shadow; the highlight is always the
  // palette's Light.
  QColor faceColour() const;
  QColor shadowColour() const;
  QColor frameColour() const;
  QColor highlightColour() const;

 signals:
  // The left button went down on the button (it is drawn pressed already).
  void pressed(int id);
  // The left button came up after a press, wherever the pointer is now.
  void clicked(int id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Placement {
    QRect target;  // where the image goes
    QRect source;  // the part of the image drawn there
  };
  Placement Place(bool pressedLook) const;
  void DrawMargins(class QPainter& painter, const QRect& image) const;
  void DrawRaised(QPainter& painter) const;
  void DrawPressed(QPainter& painter) const;
  void DrawImage(QPainter& painter, const Placement& at) const;

  int id_;
  int style_;
  QImage bitmap_;
  QSize displaySize_;
  bool pressed_ = false;
};

}  // namespace tonbo
