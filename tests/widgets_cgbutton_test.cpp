// CGBUTTON: where the image goes raised and pressed, the colours of the
// edges, the click on every release, the display size and the bitmap swap.

#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <memory>

#include "tests/widgets_support.h"
#include "widgets/bitmaps.h"
#include "widgets/cgbutton.h"

namespace tonbo {
namespace {

using widgets_test::App;
using widgets_test::At;
using widgets_test::Picture;
using widgets_test::SamePixels;

// Puts a real CGBUTTON into a shown window, works it with mouse events and judges it by the pixels
// it paints and the signals it sends. Fixture builds the window and the button, Picture takes an
// image of the button, and At reads single pixels of that image. Expected cuts the reference
// picture out of the bitmap itself, so the image tests compare against the source and not against
// stored pictures. The geometry and edge tables are in the button's own coordinates, while presses
// sent to the QWindow are in window coordinates, 10 more each way.
const QColor kFace(0xC0, 0xC0, 0xC0);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kFrame(0x40, 0x40, 0x40);

// A shown window holding one button, so that mouse events reach the button
// as they do in a program.
struct Fixture {
  // Qt needs the application object before the first widget, so App() comes first. The button is a
  // child of the window, which owns and deletes it; the raw pointer lasts as long as the window
  // does.
  Fixture(const char* bitmap, QSize size, int style, int id = 11) {
    App();
    window = std::make_unique<QWidget>();
    window->resize(200, 100);
    button = new CGBUTTON(window.get(), bitmap, style, id);
    button->setGeometry(10, 10, size.width(), size.height());
    window->show();
    // Only an exposed window takes part in event delivery. EXPECT is used since a constructor
    // cannot hold the return that ASSERT makes.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // The application remembers which mouse buttons are down: let go of any.
  ~Fixture() {
    // The destructor body runs before the members go, so the button is still there to take the
    // release. Tests may therefore end with the button held down.
    if (button->isPressed()) QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(3, 3));
  }
  void Press() { QTest::mousePress(button, Qt::LeftButton, {}, QPoint(3, 3)); }
  std::unique_ptr<QWidget> window;
  CGBUTTON* button = nullptr;
};

// The picture a part of the bitmap gives when drawn into `size`.
QImage Expected(const char* bitmap, const QRect& source, QSize size) {
  // The part is cut out before it is scaled, so {0, 0, 16, 16} into 8 x 8 squeezes the whole image
  // while {0, 0, 8, 10} into 8 x 10 stays 1:1. The fast transformation picks whole source pixels
  // and blends no colours, which an exact comparison needs.
  return ButtonBitmap(bitmap)
      .convertToFormat(QImage::Format_RGB32)
      .copy(source)
      .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Every pixel inside `area` and outside `image` is face grey.
void ExpectFaceAround(const QImage& picture, const QRect& area, const QRect& image, const char* what) {
  // Wrong pixels are counted and reported once, so a misplaced image gives one failure and not
  // hundreds. QRect's bottom() and right() are the last row and column inside, hence the <=.
  int wrong = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (!image.contains(x, y) && At(picture, x, y) != kFace) ++wrong;
  EXPECT_EQ(wrong, 0) << what;
}

// One row of the geometry table, with rectangles relative to the button. A centred image starts at
// half the spare room: 30 x 22 gives (30 - 16) / 2 = 7 and (22 - 16) / 2 = 3, and pressed adds 2
// to both. An image too large is cut to the button less 2 pixels on each side: 12 x 14 leaves 8 x
// 10. At 200 % in 24 x 24, 20 of 32 pixels fit, which is 10 of the bitmap's 16.
struct GeometryCase {
  const char* what;
  QSize size;
  int style;
  int displayMode;  // 0 the image's own size, 1 percent, 2 pixels
  // Read only when displayMode is not 0.
  quint16 displayW, displayH;
  QRect raised;
  QRect pressed;
  QRect source;
};

// clang-format off
const GeometryCase kGeometry[] = {
    {"16 x 16 in 24 x 24", {24, 24}, 0x08, 0, 0, 0, {4, 4, 16, 16}, {6, 6, 16, 16}, {0, 0, 16, 16}},
    {"the editor's 30 x 22", {30, 22}, 0x08, 0, 0, 0, {7, 3, 16, 16}, {9, 5, 16, 16}, {0, 0, 16, 16}},
    {"the player's 25 x 22", {25, 22}, 0x08, 0, 0, 0, {4, 3, 16, 16}, {6, 5, 16, 16}, {0, 0, 16, 16}},
    {"not centred", {30, 22}, 0x09, 0, 0, 0, {2, 2, 16, 16}, {4, 4, 16, 16}, {0, 0, 16, 16}},
    {"smaller than the image: its top-left part at 1:1", {12, 14}, 0x08, 0, 0, 0, {2, 2, 8, 10}, {4, 4, 8, 10},
     {0, 0, 8, 10}},
    {"smaller and stretched: the whole image squeezed", {12, 12}, 0x0A, 0, 0, 0, {2, 2, 8, 8}, {4, 4, 8, 8},
     {0, 0, 16, 16}},
    {"larger and stretched: the image fills the border", {36, 36}, 0x0A, 0, 0, 0, {2, 2, 32, 32}, {4, 4, 32, 32},
     {0, 0, 16, 16}},
    {"display size 200 %", {40, 40}, 0x08, 1, 200, 200, {4, 4, 32, 32}, {6, 6, 32, 32}, {0, 0, 16, 16}},
    {"display size 32 x 16 pixels", {40, 24}, 0x08, 2, 32, 16, {4, 4, 32, 16}, {6, 6, 32, 16}, {0, 0, 16, 16}},
    {"display size larger than the button", {24, 24}, 0x08, 1, 200, 200, {2, 2, 20, 20}, {4, 4, 20, 20},
     {0, 0, 10, 10}},
};
// clang-format on

TEST(CgButton, ImageSitsWhereTheGeometryPutsItRaisedAndPressed) {
  // Each row gets its own Fixture, whose destructor lets go of the press before the next row
  // begins.
  for (const GeometryCase& c : kGeometry) {
    SCOPED_TRACE(c.what);
    Fixture f("BITMAP_OPEN", c.size, c.style);
    // Mode 0 makes no call at all, so those rows test the size a new button starts with.
    if (c.displayMode) f.button->SetDisplaySize(c.displayMode == 1, c.displayW, c.displayH);
    const QRect client(QPoint(0, 0), c.size);

    QImage raised = Picture(*f.button);
    EXPECT_TRUE(SamePixels(raised.copy(c.raised), Expected("BITMAP_OPEN", c.source, c.raised.size())));
    // Two pixels on each side belong to the edges and are left out: 24 x 24 leaves (2, 2) with 20
    // x 20.
    ExpectFaceAround(raised, client.adjusted(2, 2, -2, -2), c.raised, "raised margins");

    // The button stays held while the second picture is taken.
    f.Press();
    QImage pressed = Picture(*f.button);
    EXPECT_TRUE(SamePixels(pressed.copy(c.pressed), Expected("BITMAP_OPEN", c.source, c.pressed.size())));
    // Pressed, the margins reach the right and bottom edges.
    ExpectFaceAround(pressed, client.adjusted(2, 2, 0, 0), c.pressed, "pressed margins");
  }
}

TEST(CgButton, PressedImageMovesTwoPixelsRightAndDown) {
  Fixture f("BITMAP_PLAY", {24, 24}, 0x08);
  const QImage raised = Picture(*f.button);
  f.Press();
  const QImage pressed = Picture(*f.button);
  // Compares the button with itself, without Expected: what was at (4, 4) has to be at (6, 6).
  EXPECT_EQ(pressed.copy(6, 6, 16, 16), raised.copy(4, 4, 16, 16));
  // Guards the line above, which a plain one-coloured image would pass without having moved.
  EXPECT_NE(pressed.copy(4, 4, 16, 16), raised.copy(4, 4, 16, 16));
}

struct EdgePixel {
  int x, y;
  char colour;  // 'f' face, 's' shadow, 'F' frame, 'h' highlight
};

// The highlight is asked of the button because it comes from the palette even with the fixed
// greys. Any letter other than 's', 'F' and 'h' counts as face.
QColor ColourOf(char c, const CGBUTTON& button) {
  switch (c) {
    case 's': return kShadow;
    case 'F': return kFrame;
    case 'h': return button.palette().color(QPalette::Light);
    default: return kFace;
  }
}

// A 30 x 22 button: where the lines of the raised look meet, the later line
// wins, and no line draws its end point.
const EdgePixel kRaisedEdges[] = {
    {0, 0, 'f'},  {10, 0, 'f'},  {29, 0, 'f'},  {0, 10, 'f'},  {0, 20, 'f'},  {0, 21, 'f'},
    {1, 21, 'F'}, {10, 21, 'F'}, {29, 21, 'F'}, {29, 20, 'F'}, {29, 10, 'F'}, {29, 1, 'F'},
    {28, 1, 'h'}, {10, 1, 'h'},  {2, 1, 'h'},   {1, 1, 'h'},   {1, 10, 'h'},  {1, 19, 'h'},
    {1, 20, 'f'}, {2, 20, 's'},  {10, 20, 's'}, {28, 20, 's'}, {28, 19, 's'}, {28, 2, 's'},
};
// Pressed, the top and left edges are frame with a shadow line inside and
// the margins cover the raised right and bottom edges.
const EdgePixel kPressedEdges[] = {
    {0, 0, 'F'},  {10, 0, 'F'},  {29, 0, 'F'},  {0, 10, 'F'},  {0, 20, 'F'},  {0, 21, 'f'},
    {1, 1, 's'},  {10, 1, 's'},  {28, 1, 's'},  {1, 10, 's'},  {1, 19, 's'},  {1, 20, 'f'},
    {29, 1, 'f'}, {29, 10, 'f'}, {29, 21, 'f'}, {10, 21, 'f'}, {28, 20, 'f'}, {10, 20, 'f'},
};

TEST(CgButton, EdgesAreDrawnInOrderAndColour) {
  // Both edge tables are written for exactly 30 x 22, with (29, 21) as the last pixel; another
  // size needs new tables.
  Fixture f("BITMAP_PLAY", {30, 22}, 0x08);
  const QImage raised = Picture(*f.button);
  for (const EdgePixel& p : kRaisedEdges)
    EXPECT_EQ(At(raised, p.x, p.y), ColourOf(p.colour, *f.button)) << "raised (" << p.x << ", " << p.y << ")";
  f.Press();
  const QImage pressed = Picture(*f.button);
  for (const EdgePixel& p : kPressedEdges)
    EXPECT_EQ(At(pressed, p.x, p.y), ColourOf(p.colour, *f.button)) << "pressed (" << p.x << ", " << p.y << ")";
}

TEST(CgButton, WithoutTheGreyStyleTheColoursAreThePalettes) {
  Fixture f("BITMAP_PLAY", {30, 22}, 0x00);
  // Every role gets a colour of its own, so a mix-up of two roles shows.
  QPalette palette = f.button->palette();
  palette.setColor(QPalette::Button, QColor(10, 20, 30));
  palette.setColor(QPalette::Dark, QColor(40, 50, 60));
  palette.setColor(QPalette::Shadow, QColor(70, 80, 90));
  palette.setColor(QPalette::Light, QColor(100, 110, 120));
  f.button->setPalette(palette);
  const QImage raised = Picture(*f.button);
  EXPECT_EQ(At(raised, 10, 0), QColor(10, 20, 30));
  // Inside the edges but left of the image, which starts at x = 7, so this is the margin's colour.
  EXPECT_EQ(At(raised, 3, 10), QColor(10, 20, 30));
  EXPECT_EQ(At(raised, 10, 1), QColor(100, 110, 120));
  EXPECT_EQ(At(raised, 10, 20), QColor(40, 50, 60));
  EXPECT_EQ(At(raised, 10, 21), QColor(70, 80, 90));

  // The same palette on a button with style 0x08: face, shadow and frame have to ignore it.
  Fixture grey("BITMAP_PLAY", {30, 22}, 0x08);
  grey.button->setPalette(palette);
  const QImage fixed = Picture(*grey.button);
  EXPECT_EQ(At(fixed, 10, 0), kFace);
  EXPECT_EQ(At(fixed, 10, 20), kShadow);
  EXPECT_EQ(At(fixed, 10, 21), kFrame);
  EXPECT_EQ(At(fixed, 10, 1), QColor(100, 110, 120)) << "the highlight is always the palette's";
}

TEST(CgButton, PressNotifiesAndEveryReleaseClicksWhereverThePointerIs) {
  struct Case {
    const char* what;
    QPoint releaseInWindow;  // the button covers (10, 10)..(39, 31)
  };
  const Case cases[] = {
      {"on the button", {20, 20}},
      {"beside the button", {150, 80}},
      {"outside the window", {-40, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The id 12 differs from the Fixture's default 11, so the signals prove that they carry the
    // constructor's value.
    Fixture f("BITMAP_PLAY", {30, 22}, 0x08, 12);
    QSignalSpy pressed(f.button, &CGBUTTON::pressed);
    QSignalSpy clicked(f.button, &CGBUTTON::clicked);
    // Through the window system, which delivers the release to the widget
    // that took the press.
    QWindow* window = f.window->windowHandle();
    // (20, 20) in the window is (10, 10) in the button.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(20, 20));
    // ASSERT, since the next line reads the first entry of the list.
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toInt(), 12);
    EXPECT_TRUE(f.button->isPressed());
    EXPECT_EQ(At(Picture(*f.button), 0, 0), kFrame) << "drawn pressed at once";
    EXPECT_EQ(clicked.count(), 0);
    // The pointer is moved away before the release, so the button has seen it leave and must click
    // all the same.
    QTest::mouseMove(window, c.releaseInWindow);
    QTest::mouseRelease(window, Qt::LeftButton, {}, c.releaseInWindow);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 12);
    EXPECT_FALSE(f.button->isPressed());
    EXPECT_EQ(At(Picture(*f.button), 0, 0), kFace) << "raised again";
  }
}

TEST(CgButton, ADisabledButtonTakesNoPressAndOneDisabledWhileHeldRisesWithoutAClick) {
  Fixture f("BITMAP_PLAYNEXT", {25, 22}, 0x08, 112);
  QSignalSpy pressed(f.button, &CGBUTTON::pressed);
  QSignalSpy clicked(f.button, &CGBUTTON::clicked);
  QWindow* window = f.window->windowHandle();
  f.button->setEnabled(false);
  // Sent through the window, so the disabled button is passed over as it would be for a user.
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(pressed.count(), 0);
  EXPECT_EQ(clicked.count(), 0);

  f.button->setEnabled(true);
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(f.button->isPressed());
  f.button->setEnabled(false);
  EXPECT_FALSE(f.button->isPressed());
  // The test has to release the mouse itself: the button no longer counts as pressed, so the
  // Fixture's destructor would not do it. The same release shows that no late click follows.
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_EQ(At(Picture(*f.button), 0, 0), kFace) << "raised";
}

TEST(CgButton, OtherButtonsDoNothing) {
  Fixture f("BITMAP_PLAY", {30, 22}, 0x08);
  QSignalSpy pressed(f.button, &CGBUTTON::pressed);
  QSignalSpy clicked(f.button, &CGBUTTON::clicked);
  QTest::mouseClick(f.button, Qt::RightButton, {}, QPoint(5, 5));
  QTest::mouseClick(f.button, Qt::MiddleButton, {}, QPoint(5, 5));
  EXPECT_EQ(pressed.count(), 0);
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_EQ(At(Picture(*f.button), 0, 0), kFace);
}

TEST(CgButton, SwapBitmapReplacesTheImageAndNullChangesNothing) {
  Fixture f("BITMAP_NPLAYNEXT", {25, 22}, 0x08);
  // Where a centred 16 x 16 image lies in 25 x 22: (25 - 16) / 2 = 4 and (22 - 16) / 2 = 3.
  const QRect image(4, 3, 16, 16);
  EXPECT_TRUE(SamePixels(Picture(*f.button).copy(image), Expected("BITMAP_NPLAYNEXT", {0, 0, 16, 16}, {16, 16})));

  f.button->SwapBitmap("BITMAP_PLAYNEXT");
  EXPECT_TRUE(SamePixels(Picture(*f.button).copy(image), Expected("BITMAP_PLAYNEXT", {0, 0, 16, 16}, {16, 16})));

  // Half size, 8 x 8, differs from the natural 16 x 16, so both keeping the size and resetting it
  // can be told apart.
  f.button->SetDisplaySize(true, 50, 50);
  f.button->SwapBitmap(nullptr);
  EXPECT_EQ(f.button->displaySize(), QSize(8, 8)) << "a null name keeps the display size";
  EXPECT_TRUE(f.button->hasBitmap());

  f.button->SwapBitmap("BITMAP_PLAY");
  EXPECT_EQ(f.button->displaySize(), QSize(16, 16)) << "a swap resets the display size";
}

TEST(CgButton, WithoutABitmapTheFaceIsEmptyAndClicksStillCome) {
  // An unknown name has to end in the same state whether it is given to the constructor or to a
  // later swap.
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped to a name that is no bitmap" : "created with one");
    Fixture f(swapped ? "BITMAP_PLAY" : "NO_SUCH_BITMAP", {30, 22}, 0x08);
    if (swapped) f.button->SwapBitmap("NO_SUCH_BITMAP");
    EXPECT_FALSE(f.button->hasBitmap());
    const QImage raised = Picture(*f.button);
    // The empty QRect contains no point, so the whole inside, 30 - 4 by 22 - 4, has to be face
    // grey.
    ExpectFaceAround(raised, QRect(2, 2, 26, 18), QRect(), "face");
    EXPECT_EQ(At(raised, 29, 21), kFrame);
    QSignalSpy clicked(f.button, &CGBUTTON::clicked);
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
  }
}

TEST(CgButton, DisplaySizeInPercentOrPixels) {
  Fixture f("BITMAP_STOP", {40, 40}, 0x08);
  const struct {
    bool percent;
    quint16 w, h;
    QSize expected;
  } cases[] = {
      {true, 200, 200, {32, 32}}, {true, 50, 150, {8, 24}}, {true, 33, 33, {5, 5}},  // integer division
      {false, 20, 10, {20, 10}},  {false, 0, 0, {0, 0}},
  };
  // One button takes all the cases in turn. Percentages count from the natural size and not from
  // the size before: 50 % after 200 % gives 8, not 16. 33 % of 16 is 528 / 100, cut to 5.
  for (const auto& c : cases) {
    f.button->SetDisplaySize(c.percent, c.w, c.h);
    EXPECT_EQ(f.button->displaySize(), c.expected) << c.w << " x " << c.h << (c.percent ? " %" : " px");
  }
  // The display size leaves the bitmap's own size alone.
  EXPECT_EQ(f.button->naturalSize(), QSize(16, 16));
}

TEST(CgButton, NeverTakesTheFocus) {
  Fixture f("BITMAP_PLAY", {30, 22}, 0x08);
  // Gives the focus a place other than the button before the click.
  f.window->setFocusPolicy(Qt::StrongFocus);
  f.window->setFocus();
  QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(f.button->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(f.button->hasFocus());
}

}  // namespace
}  // namespace tonbo
