// The scroll bar that reports scroll codes: arrows, trough, thumb drags,
// auto-repeat and releases, with an empty range too, and a bar that never
// moves itself.

#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tests/widgets_support.h"
#include "widgets/scroll_code_bar.h"

namespace tonbo {
namespace {

using widgets_test::App;
using Codes = std::vector<std::pair<int, int>>;  // code, position

// Works a ScrollCodeBar in a shown window with pointer events and compares the scroll codes it
// sends, in order, with those expected. Fixture appends each code and position to codes, then
// hands them to follow, which plays the owner that may move the bar. Part asks the style where an
// arrow, trough or thumb lies, so the tests aim at parts and not at fixed pixels. Press, Move and
// Release take points in the bar and map them to the window. The codes pile up over a Fixture's
// life, so a test compares the full list or remembers where it stood.
struct Fixture {
  Fixture(Qt::Orientation orientation, QRect geometry, int maximum, int value) {
    App();
    window = std::make_unique<QWidget>();
    window->resize(300, 100);
    bar = new ScrollCodeBar(orientation, window.get());
    bar->setGeometry(geometry);
    // The range comes before the value, which a Qt slider would otherwise cut to the old range.
    bar->setRange(0, maximum);
    bar->setPageStep(10);
    bar->setValue(value);
    // Connected only after the bar is set up, so codes starts out empty of anything the setup
    // might cause.
    QObject::connect(bar, &ScrollCodeBar::scrolled, [this](int code, int position) {
      codes.emplace_back(code, position);
      // Calling an empty std::function throws, and most tests set no owner.
      if (follow) follow(code, position);
    });
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // A failed ASSERT leaves a test early with the mouse button still down, and the application
  // would carry that into the next test. The release goes to the last known place, while the bar
  // and codes still exist.
  ~Fixture() {
    if (held) Release(heldAt);
  }

  // Where a part of the bar is, as the style lays it out for the bar's value.
  QRect Part(QStyle::SubControl part) const {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    // Both positions are set from value(), so during a drag that the owner does not follow,
    // Thumb() still tells where the value puts the thumb and not where the pointer holds it.
    option.sliderPosition = option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
  }
  QPoint Middle(QStyle::SubControl part) const { return Part(part).center(); }
  QRect Thumb() const { return Part(QStyle::SC_ScrollBarSlider); }

  // Pointer actions through the window system, as a person's mouse gives them.
  QPoint InWindow(QPoint inBar) const { return bar->mapTo(window.get(), inBar); }
  // Remembers the press and its place for the destructor; Move keeps the place up to date and
  // Release ends it.
  void Press(QPoint inBar) {
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, InWindow(inBar));
    held = true;
    heldAt = inBar;
  }
  void Move(QPoint inBar) {
    QTest::mouseMove(window->windowHandle(), InWindow(inBar));
    heldAt = inBar;
  }
  void Release(QPoint inBar) {
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, InWindow(inBar));
    held = false;
  }
  void Click(QPoint inBar) {
    Press(inBar);
    Release(inBar);
  }

  std::unique_ptr<QWidget> window;
  ScrollCodeBar* bar = nullptr;
  Codes codes;
  // The owner's answer to a code. A test sets it after building the Fixture, as its lambda refers
  // to f.
  std::function<void(int, int)> follow;
  bool held = false;
  QPoint heldAt;
};

TEST(ScrollCodeBar, SpinnerArrowsWorkWithAnEmptyRange) {
  // The editor's tempo spinner: 20 x 22, vertical, no range of its own.
  Fixture f(Qt::Vertical, {10, 10, 20, 22}, 0, 0);
  f.Click(f.Middle(QStyle::SC_ScrollBarSubLine));
  f.Click(f.Middle(QStyle::SC_ScrollBarAddLine));
  // With nothing to scroll the position stays 0, yet each click gives its line code and an end
  // code.
  EXPECT_EQ(f.codes, (Codes{{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

TEST(ScrollCodeBar, HoldingAnArrowRepeatsItsCodeUntilTheRelease) {
  Fixture f(Qt::Vertical, {10, 10, 20, 22}, 0, 0);
  f.Press(f.Middle(QStyle::SC_ScrollBarSubLine));
  EXPECT_EQ(f.codes, (Codes{{SB_LINEUP, 0}})) << "the first code comes with the press";
  // Room for about six repeats, of which only one is demanded below, since timers may run late on
  // a busy machine.
  QTest::qWait(ScrollCodeBar::kFirstRepeatMs + 6 * ScrollCodeBar::kRepeatMs);
  f.Release(f.Middle(QStyle::SC_ScrollBarSubLine));
  ASSERT_GE(f.codes.size(), 3u);
  // The last entry is left out: it is the end code, checked on its own.
  for (size_t i = 0; i + 1 < f.codes.size(); ++i) EXPECT_EQ(f.codes[i].first, SB_LINEUP) << i;
  EXPECT_EQ(f.codes.back().first, SB_ENDSCROLL);
}

TEST(ScrollCodeBar, AQuickClickSendsOneCode) {
  Fixture f(Qt::Vertical, {10, 10, 20, 22}, 0, 0);
  f.Press(f.Middle(QStyle::SC_ScrollBarAddLine));
  // Well short of the first repeat, so a second line code would mean that the delay is not kept.
  QTest::qWait(ScrollCodeBar::kFirstRepeatMs / 3);
  f.Release(f.Middle(QStyle::SC_ScrollBarAddLine));
  EXPECT_EQ(f.codes, (Codes{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

TEST(ScrollCodeBar, ThePointerOffTheArrowPausesTheRepeat) {
  Fixture f(Qt::Horizontal, {10, 10, 150, 20}, 100, 50);
  f.Press(f.Middle(QStyle::SC_ScrollBarAddLine));
  // The bar is 20 high, so y = 60 is outside it with the mouse button still held.
  f.Move({75, 60});  // below the bar
  // Long enough for several repeats if the pause did not work.
  QTest::qWait(ScrollCodeBar::kFirstRepeatMs + 4 * ScrollCodeBar::kRepeatMs);
  f.Release({75, 60});
  EXPECT_EQ(f.codes, (Codes{{SB_LINERIGHT, 50}, {SB_ENDSCROLL, 50}}));
}

TEST(ScrollCodeBar, EachPartOfThePositionBarSendsItsCodeAndTheBarStaysPut) {
  const struct {
    QStyle::SubControl part;
    int code;
  } cases[] = {
      {QStyle::SC_ScrollBarSubLine, SB_LINELEFT},
      {QStyle::SC_ScrollBarAddLine, SB_LINERIGHT},
      {QStyle::SC_ScrollBarSubPage, SB_PAGELEFT},
      {QStyle::SC_ScrollBarAddPage, SB_PAGERIGHT},
  };
  for (const auto& c : cases) {
    // Value 50 of 100 leaves trough on both sides of the thumb, so both page parts exist to be
    // clicked.
    Fixture f(Qt::Horizontal, {85, 2, 150, 20}, 100, 50);
    f.Click(f.Middle(c.part));
    EXPECT_EQ(f.codes, (Codes{{c.code, 50}, {SB_ENDSCROLL, 50}})) << c.part;
    EXPECT_EQ(f.bar->value(), 50) << "only the owner moves the bar";
  }
}

TEST(ScrollCodeBar, DraggingTheThumbTracksThenSendsThePositionAndTheEnd) {
  Fixture f(Qt::Horizontal, {85, 2, 150, 20}, 100, 0);
  const QPoint start = f.Thumb().center();
  f.Press(start);
  EXPECT_TRUE(f.codes.empty()) << "a press on the thumb sends nothing yet";
  // Four steps of 10 pixels, all to the right, so every tracked position has to be larger than the
  // one before.
  for (int dx = 10; dx <= 40; dx += 10) f.Move(start + QPoint(dx, 0));
  ASSERT_GE(f.codes.size(), 2u);
  int last = 0;
  for (const auto& [code, position] : f.codes) {
    EXPECT_EQ(code, SB_THUMBTRACK);
    EXPECT_GT(position, last) << "the thumb follows the pointer";
    last = position;
  }
  // The thumb and the value part ways during the drag: thumbPosition() follows the pointer while
  // value() waits for the owner.
  EXPECT_EQ(f.bar->thumbPosition(), last);
  EXPECT_EQ(f.bar->value(), 0);

  // Marks where the drag's codes end, so that the release can be judged by itself.
  const size_t tracked = f.codes.size();
  f.Release(start + QPoint(40, 0));
  // The thumb code carries the place where the thumb was let go, the end code the bar's value,
  // still 0 as nobody set it.
  EXPECT_EQ(Codes(f.codes.begin() + long(tracked), f.codes.end()),
            (Codes{{SB_THUMBPOSITION, last}, {SB_ENDSCROLL, 0}}));
  EXPECT_EQ(f.bar->thumbPosition(), 0) << "a thumb the owner did not follow goes back";
}

TEST(ScrollCodeBar, AnOwnerThatFollowsTheThumbKeepsIt) {
  Fixture f(Qt::Horizontal, {85, 2, 150, 20}, 100, 0);
  // Takes over every tracked position at once, as a window that scrolls along would do.
  f.follow = [&](int code, int position) {
    if (code == SB_THUMBTRACK) f.bar->setValue(position);
  };
  const QPoint start = f.Thumb().center();
  f.Press(start);
  f.Move(start + QPoint(30, 0));
  f.Release(start + QPoint(30, 0));
  ASSERT_GE(f.codes.size(), 3u);
  EXPECT_GT(f.bar->value(), 0);
  // The end code now carries the value the owner set, where the test above got 0.
  EXPECT_EQ(f.codes.back(), std::make_pair(SB_ENDSCROLL, f.bar->value()));
}

TEST(ScrollCodeBar, APageRepeatStopsWhereTheThumbReachesThePointer) {
  Fixture f(Qt::Horizontal, {85, 2, 150, 20}, 100, 0);
  // Each page code moves the value on by one page step of 10, so the thumb walks towards the
  // pointer.
  f.follow = [&](int code, int) {
    if (code == SB_PAGERIGHT) f.bar->setValue(f.bar->value() + f.bar->pageStep());
  };
  const QPoint target(105, 10);
  // The press has to land in the trough; on the thumb it would start a drag.
  ASSERT_FALSE(f.Thumb().contains(target));
  f.Press(target);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.Thumb().contains(target); }, 3000));
  // Waits on after the thumb has arrived: a repeat that did not stop would push it past the
  // pointer, towards 100.
  QTest::qWait(4 * ScrollCodeBar::kRepeatMs);
  f.Release(target);
  EXPECT_TRUE(f.Thumb().contains(target)) << "value " << f.bar->value();
  EXPECT_LT(f.bar->value(), 100);
}

TEST(ScrollCodeBar, AnEmptyPositionBarTakesArrowsAndTroughPresses) {
  // The player's position bar before anything has played.
  Fixture f(Qt::Horizontal, {85, 2, 150, 20}, 0, 0);
  f.Click(f.Middle(QStyle::SC_ScrollBarSubLine));
  // The middle of the bar. With an empty range the press there counts as trough, on the far side,
  // and sends the page code to the right.
  f.Click({75, 10});
  f.Click(f.Middle(QStyle::SC_ScrollBarAddLine));
  EXPECT_EQ(f.codes, (Codes{{SB_LINELEFT, 0},
                            {SB_ENDSCROLL, 0},
                            {SB_PAGERIGHT, 0},
                            {SB_ENDSCROLL, 0},
                            {SB_LINERIGHT, 0},
                            {SB_ENDSCROLL, 0}}));
}

TEST(ScrollCodeBar, WheelAndOtherButtonsSendNothing) {
  Fixture f(Qt::Horizontal, {85, 2, 150, 20}, 100, 50);
  // One notch of a common wheel, 120 units, given to the bar directly. The value 50 has room both
  // ways, so any move would show.
  QWheelEvent wheel(QPointF(75, 10), f.bar->mapToGlobal(QPointF(75, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(f.bar, &wheel);
  QTest::mouseClick(f.window->windowHandle(), Qt::RightButton, {}, f.InWindow(f.Middle(QStyle::SC_ScrollBarAddLine)));
  QTest::mouseClick(f.window->windowHandle(), Qt::MiddleButton, {}, f.InWindow({75, 10}));
  EXPECT_TRUE(f.codes.empty());
  EXPECT_EQ(f.bar->value(), 50);
}

TEST(ScrollCodeBar, TakesNoFocus) {
  Fixture f(Qt::Vertical, {10, 10, 20, 22}, 0, 0);
  EXPECT_EQ(f.bar->focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace tonbo
