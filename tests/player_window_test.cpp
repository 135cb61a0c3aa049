// rinka's window under the offscreen platform: its children, texts and
// colours, keys by scan code, the two views, the menu's clipboard item,
// drops, the error and about boxes, and the completion notice brought
// over from another thread. Playback runs on the fake device.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <thread>

#include "core/text_encoding.h"
#include "player/tokiwa.h"
#include "tests/player_fakes.h"
#include "tests/test_support.h"
#include "widgets/cgbutton.h"
#include "widgets/fonts.h"
#include "widgets/menu_builder.h"
#include "widgets/scroll_code_bar.h"

using namespace tonbo::rinka;

namespace tonbo {
namespace {

using test_support::FakeDevice;
using test_support::TempDir;

// X11 key codes (evdev + 8), as the events of a real keyboard carry them.
constexpr int kX11Ctrl = 37;
constexpr int kX11Space = 65;
constexpr int kX11Period = 60;
constexpr int kX11T = 28;
constexpr int kX11B = 56;
constexpr int kX11N = 57;
constexpr int kX11Left = 113;
constexpr int kX11Right = 114;

// The first call builds the QApplication and later calls return the same one, since a process may
// hold just one at a time. argc and argv are static because QApplication keeps referring to them
// for as long as it lives.
QApplication& App() {
  static int argc = 1;
  static char name[] = "player_window_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    InstallFontSubstitutes();
    return a;
  }();
  return *app;
}

// Runs the event loop until `done` or `ms` pass.
template <class F>
bool Until(F done, int ms = 2000) {
  // By the clock: a round of the loop may take more or less than its sleep.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The condition is asked first, so one that already holds returns without running an event, and
  // once more after the loop, so one met in the last round still counts. `done` must therefore
  // bear repeated calls.
  while (!done() && std::chrono::steady_clock::now() < giveUp) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// The members are constructed before SetUp runs, and so before App() in the first test; none of
// them may need a QApplication. window_ stays null until a test calls Open.
class PlayerWindowTest : public ::testing::Test {
 protected:
  // App() has to come first, as the clipboard belongs to the running application. The clipboard is
  // emptied because it outlives a single test. At T240 a quarter note lasts 250 ms, so a.mml plays
  // for 250 ms and b.mml for 500.
  void SetUp() override {
    App();
    QGuiApplication::clipboard()->clear();
    a_ = dir_.WriteText("a.mml", "'Alpha'\nT240 O4 C4\n");
    b_ = dir_.WriteText("b.mml", "T240 O4 C4 D4\n");
  }
  // Started with the arguments in `line`, split at its spaces.
  void Open(const std::string& line, PlayerSettings settings = {}) {
    // The window must exist before the command line is built, which needs the converter of the
    // window's own logic. Events posted during the start are delivered before the caller looks at
    // anything. A path in `line` may not contain a space.
    window_ = std::make_unique<TOKIWA>(settings, device_, temp_);
    window_->show();
    window_->Start(test_support::CommandLineOf(line, window_->logic().converter()));
    QCoreApplication::processEvents();
  }
  // sendEvent hands the event to the window whichever widget has the focus, and returns when it
  // has been handled, so the event can live on the stack and its effect can be checked at once.
  void Key(QEvent::Type type, Qt::Key key, int nativeScanCode, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent event(type, key, mods, quint32(nativeScanCode), 0, 0);
    QApplication::sendEvent(window_.get(), &event);
  }
  void Press(Qt::Key key, int code, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Key(QEvent::KeyPress, key, code, mods);
    Key(QEvent::KeyRelease, key, code, mods);
    QCoreApplication::processEvents();
  }
  // No hit test takes place: the event goes to `on` itself, and `at` is in that widget's
  // coordinates. A test chooses the receiver by the widget it names.
  void DoubleClick(QWidget* on, QPoint at) {
    QMouseEvent event(QEvent::MouseButtonDblClick, at, on->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(on, &event);
  }
  int State() { return window_->logic().playback().SequencerState; }
  // Closes the next modal box after reading its caption and text.
  void AnswerNextBox(QString* caption, QString* text) {
    // Call this before the command that opens the box. The timer fires inside the box's own event
    // loop, while the caller is still held up in the command. The lambda copies the two pointers,
    // so both strings must outlive the box.
    QTimer::singleShot(0, [=] {
      Until([] { return QApplication::activeModalWidget() != nullptr; });
      // If no message box came up in time, the cast gives null and both strings stay as they were,
      // which the caller's comparisons then report.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        *caption = box->windowTitle();
        *text = box->text();
        box->accept();
      }
    });
  }

  // Members are built in this order and destroyed in reverse. temp_ needs the path from dir_, and
  // window_ is given device_ and temp_, so it is declared after them and goes away before them.
  TempDir dir_;
  TempFile temp_{"rinka", ".mid", dir_.File("")};
  FakeDevice device_;
  std::unique_ptr<TOKIWA> window_;
  std::string a_, b_;
};

TEST_F(PlayerWindowTest, TheChildrenAtTheirPlaces) {
  Open("");
  EXPECT_EQ(window_->windowTitle(), "RINKA");
  EXPECT_EQ(window_->objectName(), "TOKIWA");
  struct Child {
    int id;
    const char* bitmap;
    QRect geometry;
  };
  // clang-format off
  const Child buttons[] = {
      {kCmdPlay, "BITMAP_PLAY", {5, 1, 25, 22}},       {kCmdStop, "BITMAP_STOP", {30, 1, 25, 22}},
      {kCmdPause, "BITMAP_PAUSE", {55, 1, 25, 22}},    {kCmdOpen, "BITMAP_OPEN", {347, 1, 25, 22}},
      {kCmdPrevious, "BITMAP_NPLAYBACK", {377, 1, 25, 22}}, {kCmdNext, "BITMAP_NPLAYNEXT", {402, 1, 25, 22}},
  };
  // clang-format on
  for (const Child& c : buttons) {
    CGBUTTON* b = window_->Button(c.id);
    ASSERT_NE(b, nullptr) << c.id;
    // Geometry is relative to the parent, so these numbers hold only because the parent is
    // Client(), as checked below.
    EXPECT_EQ(b->geometry(), c.geometry) << c.id;
    EXPECT_EQ(b->style(), CGBUTTON::kFixedGrey) << c.id;
    EXPECT_TRUE(b->hasBitmap()) << c.id;
    EXPECT_EQ(b->parentWidget(), window_->Client());
  }
  EXPECT_FALSE(window_->Button(kCmdPrevious)->isEnabled());
  EXPECT_FALSE(window_->Button(kCmdNext)->isEnabled());
  EXPECT_EQ(window_->PositionBar()->geometry(), QRect(85, 2, 150, 20));
  EXPECT_EQ(window_->PositionBar()->orientation(), Qt::Horizontal);
  EXPECT_EQ(window_->TimeDisplay()->geometry(), QRect(242, 2, 99, 19));
  EXPECT_TRUE(window_->TimeDisplay()->isReadOnly());
  EXPECT_FALSE(window_->TimeDisplay()->hasFrame());
  // The next button ends at 402 + 25 = 427, which leaves the same 5 pixels on the right as the
  // play button has on the left.
  EXPECT_EQ(window_->Client()->size(), QSize(432, 28));
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());  // fixed size
  EXPECT_TRUE(window_->acceptDrops());
}

TEST_F(PlayerWindowTest, TheMenu) {
  Open("");
  MenuTable* menu = window_->Menu();
  ASSERT_NE(menu->Menu(1), nullptr);
  EXPECT_EQ(menu->Menu(1)->title(), "メニュー(&M)");
  QStringList texts;
  // A separator becomes "-", so one comparison covers the texts, their order and their grouping.
  for (QAction* a : menu->Menu(1)->actions()) texts << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(texts, (QStringList{"ファイルを開く(&O)\tCtrl+O", "-", "再生(&P)\tSpace", "停止(&S)\tPeriod", "-",
                                "繰り返し演奏(&L)", "常に手前に表示(&W)", "-", "前曲移動(&B)\tCtrl+B",
                                "次曲移動(&N)\tCtrl+N", "先頭曲移動(&T)\tCtrl+T", "-", "曲順シャッフル", "-",
                                "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ再生(&V)\tCtrl+V", "-", "このプログラムについて(&A)\tF1"}));
  for (int id : {kCmdPrevious, kCmdNext, kCmdFirst, kCmdShuffle}) EXPECT_FALSE(menu->IsEnabled(id)) << id;
  EXPECT_FALSE(menu->IsChecked(kCmdRepeat));
  menu->Item(kCmdRepeat)->trigger();
  EXPECT_TRUE(menu->IsChecked(kCmdRepeat));
  EXPECT_TRUE(window_->logic().LoopPlay);
}

TEST_F(PlayerWindowTest, TheClipboardItemOnlyWhileTheClipboardHoldsText) {
  Open("");
  QMenu* menu = window_->Menu()->Menu(1);
  // Emitted by hand in place of opening the menu, which is the moment the item's state has to be
  // right. SetUp emptied the clipboard, so the first round expects it disabled.
  emit menu->aboutToShow();
  EXPECT_FALSE(window_->Menu()->IsEnabled(kCmdClipboard));
  QGuiApplication::clipboard()->setText("T240 O4 C4");
  emit menu->aboutToShow();
  EXPECT_TRUE(window_->Menu()->IsEnabled(kCmdClipboard));
}

TEST_F(PlayerWindowTest, TheTimeDisplayAndItsFrameInTheirColours) {
  Open("");
  window_->SetTimeText("1234 / 5678");
  const QImage image = window_->Client()->grab().toImage();
  const int x = TOKIWA::kFrameX;
  EXPECT_EQ(image.pixelColor(x, 10), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(x + 50, 0), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(x + 102, 10), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(x + 50, 22), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(x + 1, 10), QColor(128, 128, 128));
  EXPECT_EQ(image.pixelColor(x + 50, 1), QColor(128, 128, 128));
  // The display's own background, and its text in dark blue.
  EXPECT_EQ(image.pixelColor(x + 95, 4), QColor(192, 224, 192));
  bool ink = false;
  // This scans the display's own rectangle, x 242 to 340 and y 2 to 20. One exact match is enough,
  // as smoothed glyph edges take blended colours.
  for (int px = 242; px < 341; ++px)
    for (int py = 2; py < 21; ++py) ink = ink || image.pixelColor(px, py) == QColor(0, 0, 64);
  EXPECT_TRUE(ink);
}

TEST_F(PlayerWindowTest, KeysByScanCode) {
  PlayerSettings s;
  s.AutoPlay = false;
  Open(a_ + " " + b_, s);
  Press(Qt::Key_Space, kX11Space);
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  EXPECT_TRUE(window_->TimerRunning());
  Press(Qt::Key_Space, kX11Space);
  EXPECT_EQ(State(), SequencerPlayback::kPaused);
  Press(Qt::Key_Period, kX11Period);
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
  // Ctrl+N, Ctrl+B, Ctrl+T; N alone does nothing.
  Press(Qt::Key_N, kX11N);
  EXPECT_EQ(window_->logic().playList().Index, 0);
  // Ctrl goes down by an event of its own, and N carries ControlModifier as well. Without the
  // modifier the logic drops its ControlFlag and N does nothing, as
  // CtrlLetGoInAnotherWindowIsNotHeldHere shows.
  Key(QEvent::KeyPress, Qt::Key_Control, kX11Ctrl);
  Press(Qt::Key_N, kX11N, Qt::ControlModifier);
  EXPECT_EQ(window_->windowTitle(), "[b.mml] RINKA");
  Press(Qt::Key_B, kX11B, Qt::ControlModifier);
  EXPECT_EQ(window_->windowTitle(), "[a.mml] RINKA");
  // The list is back at a.mml here, so N first moves it to b.mml; otherwise Ctrl+T would have
  // nothing to change.
  Press(Qt::Key_N, kX11N, Qt::ControlModifier);
  Press(Qt::Key_T, kX11T, Qt::ControlModifier);
  EXPECT_EQ(window_->windowTitle(), "[a.mml] RINKA");
  Key(QEvent::KeyRelease, Qt::Key_Control, kX11Ctrl);
  EXPECT_FALSE(window_->logic().ControlFlag);
}

TEST_F(PlayerWindowTest, ThePreviousAndNextButtonsFollowTheList) {
  PlayerSettings s;
  s.AutoPlay = false;
  Open(a_ + " " + b_, s);
  CGBUTTON* previous = window_->Button(kCmdPrevious);
  CGBUTTON* next = window_->Button(kCmdNext);
  const QImage brightNext = next->grab().toImage();
  EXPECT_FALSE(previous->isEnabled());
  EXPECT_TRUE(next->isEnabled());
  // A click on next moves on; its bitmap is the grey one again at the end.
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(next, &down);
  QApplication::sendEvent(next, &up);
  EXPECT_EQ(window_->windowTitle(), "[b.mml] RINKA");
  EXPECT_TRUE(previous->isEnabled());
  EXPECT_FALSE(next->isEnabled());
  const QImage greyNext = next->grab().toImage();
  EXPECT_NE(greyNext, brightNext);
  window_->logic().Command(kCmdPrevious);
  EXPECT_EQ(next->grab().toImage(), brightNext);
  EXPECT_FALSE(previous->isEnabled());
}

TEST_F(PlayerWindowTest, DoubleClicksOnTheBackgroundSwitchTheView) {
  Open("");
  const QSize full = window_->size();
  // x = 82 lies in the gap between the pause button, which ends at 80, and the position bar, which
  // starts at 85, so the point is bare background.
  DoubleClick(window_->Client(), QPoint(82, 12));
  EXPECT_FALSE(window_->FullView());
  // The open button moves to 240 and ends at 265, with 5 pixels to spare up to 270. The menu bar
  // is hidden, so the window is just as high as the client area, 28.
  EXPECT_EQ(window_->size(), QSize(270, 28));
  EXPECT_FALSE(window_->menuBar()->isVisible());
  EXPECT_FALSE(window_->TimeDisplay()->isVisible());
  EXPECT_FALSE(window_->Button(kCmdPrevious)->isVisible());
  EXPECT_FALSE(window_->Button(kCmdNext)->isVisible());
  EXPECT_EQ(window_->Button(kCmdOpen)->pos(), QPoint(240, 1));
  EXPECT_EQ(window_->PositionBar()->geometry(), QRect(85, 2, 150, 20));
  DoubleClick(window_->Client(), QPoint(82, 12));
  EXPECT_TRUE(window_->FullView());
  EXPECT_EQ(window_->size(), full);
  EXPECT_EQ(window_->Button(kCmdOpen)->pos(), QPoint(347, 1));
  EXPECT_TRUE(window_->TimeDisplay()->isVisible());
  // The empty part of the menu bar counts as the caption; the menu's title does not.
  DoubleClick(window_->menuBar(), QPoint(400, 5));
  EXPECT_FALSE(window_->FullView());
  DoubleClick(window_->Client(), QPoint(2, 25));
  ASSERT_TRUE(window_->FullView());
  DoubleClick(window_->menuBar(), window_->menuBar()->actionGeometry(window_->menuBar()->actions()[0]).center());
  EXPECT_TRUE(window_->FullView());
  // A double-click on a child is the child's.
  DoubleClick(window_->TimeDisplay(), QPoint(10, 10));
  EXPECT_TRUE(window_->FullView());
}

TEST_F(PlayerWindowTest, DropsReplaceOrExtendTheList) {
  PlayerSettings s;
  s.AutoPlay = false;
  Open(a_, s);
  // Plays a whole drop: the enter event, which the window has to accept even for a file it will
  // not take, then the drop with the same data. `data` must live through both.
  const auto drop = [&](const std::vector<std::string>& paths, Qt::KeyboardModifiers mods) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(100, 10), Qt::CopyAction, &data, Qt::LeftButton, mods);
    QApplication::sendEvent(window_.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(100, 10), Qt::CopyAction, &data, Qt::LeftButton, mods);
    QApplication::sendEvent(window_.get(), &event);
    QCoreApplication::processEvents();
  };
  drop({b_}, Qt::NoModifier);
  EXPECT_EQ(window_->logic().playList().Entries(), std::vector<std::string>{b_});
  EXPECT_EQ(window_->windowTitle(), "[b.mml] RINKA");
  drop({a_}, Qt::ControlModifier);
  EXPECT_EQ(window_->logic().playList().Entries(), (std::vector<std::string>{b_, a_}));
  EXPECT_EQ(window_->windowTitle(), "[a.mml] RINKA");
  // An unknown type leaves the list alone: a replacement would have brought the count to 1 or 0,
  // an added entry to 3.
  drop({dir_.WriteText("x.doc", "x")}, Qt::NoModifier);
  EXPECT_EQ(window_->logic().playList().Count(), 2);
}

// A file manager gives a name that is not UTF-8 percent-encoded in the URI
// list; the melody is taken under its own bytes.
TEST_F(PlayerWindowTest, ADroppedFileWithACp932NameIsTakenWhole) {
  PlayerSettings s;
  s.AutoPlay = false;
  Open(a_, s);
  const std::string path = dir_.WriteText(Utf8ToCp932("とんぼ") + ".mml", "T120{L4 O7 cdef}");
  QMimeData data;
  // The list is set as raw bytes, since setUrls would work from QUrl and its Unicode text. Slashes
  // are exempt from the encoding so that the path keeps its parts.
  data.setData(QStringLiteral("text/uri-list"),
               "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n");
  QDragEnterEvent enter(QPoint(100, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enter);
  QDropEvent event(QPointF(100, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &event);
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->logic().playList().Entries(), std::vector<std::string>{path});
  EXPECT_EQ(window_->windowTitle(), "[とんぼ.mml] RINKA");
}

TEST_F(PlayerWindowTest, PlayOnAnUnknownFileNamesItAndWhyInTheBox) {
  const std::string doc = dir_.WriteText("x.doc", "x");
  PlayerSettings s;
  s.AutoPlay = false;
  Open(doc, s);
  EXPECT_EQ(window_->windowTitle(), "RINKA");
  QString caption, text;
  // Set up beforehand, because the command is held up until the box is closed; the strings are
  // read straight after it.
  AnswerNextBox(&caption, &text);
  window_->logic().Command(kCmdPlay);
  EXPECT_EQ(caption, "ERROR");
  EXPECT_EQ(text.toStdString(), "ファイルを再生できません。\n" + doc + "\nメロディのファイルではありません");
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
}

TEST_F(PlayerWindowTest, TheAboutBox) {
  Open("");
  QString caption, text;
  AnswerNextBox(&caption, &text);
  window_->logic().Command(kCmdAbout);
  EXPECT_EQ(caption, "RINKA");
  EXPECT_TRUE(text.contains("rinka")) << text.toStdString();
  EXPECT_TRUE(text.contains(TONBO_VERSION)) << text.toStdString();
}

TEST_F(PlayerWindowTest, AlwaysOnTop) {
  Open("");
  window_->logic().Command(kCmdAlwaysOnTop);
  // The flag is read from the QWindow, not from the widget. Qt hides a widget when setWindowFlags
  // is called on it, so visibility is checked as well.
  EXPECT_TRUE(window_->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window_->Menu()->IsChecked(kCmdAlwaysOnTop));
  EXPECT_TRUE(window_->isVisible());
  window_->logic().Command(kCmdAlwaysOnTop);
  EXPECT_FALSE(window_->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(PlayerWindowTest, TheCompletionNoticeComesOverToTheWindowThread) {
  PlayerSettings s;
  s.AutoClose = false;
  Open(a_ + " " + b_, s);
  ASSERT_EQ(State(), SequencerPlayback::kPlaying);
  EXPECT_TRUE(window_->TimerRunning());
  while (!device_.Advance(100)) {
  }
  // The thread has ended before the event loop runs again, so the notice must not depend on it;
  // the move to b.mml is awaited in Until, on the window's thread.
  std::thread([this] { window_->CompletionWake(); }).join();
  EXPECT_TRUE(Until([&] { return window_->windowTitle() == "[b.mml] RINKA" && State() == 1; }));
  // The timer follows the position into the bar and the counter.
  device_.Advance(250);
  EXPECT_TRUE(Until([&] { return window_->TimeDisplay()->text() == "0:00 / 0:00"; }))
      << window_->TimeDisplay()->text().toStdString();
  EXPECT_EQ(window_->PositionBar()->value(), 250);
  EXPECT_EQ(window_->PositionBar()->maximum(), 500);
}

TEST_F(PlayerWindowTest, ThePositionBarsCodesReachTheLogic) {
  PlayerSettings s;
  s.AutoPlay = false;
  Open(dir_.WriteText("long.mml", "T60 O4 C1 C1 C1 C1 C1 C1 C1 C1\n"), s);  // 32 s
  ScrollCodeBar* bar = window_->PositionBar();
  // Nothing plays yet, so the drag itself has to open the melody, and it leaves it paused at the
  // dragged position.
  emit bar->scrolled(SB_THUMBTRACK, 15000);
  EXPECT_EQ(State(), SequencerPlayback::kPaused);
  EXPECT_EQ(bar->maximum(), 32000);
  EXPECT_EQ(bar->value(), 15000);
  emit bar->scrolled(SB_PAGELEFT, 0);
  EXPECT_EQ(bar->value(), 5000);
  emit bar->scrolled(SB_THUMBPOSITION, 10);  // not a move
  EXPECT_EQ(bar->value(), 5000);
  emit bar->scrolled(SB_ENDSCROLL, 0);
  EXPECT_EQ(window_->logic().SeekState, 0);
  EXPECT_EQ(window_->TimeDisplay()->text(), "0:05 / 0:32");
  // The wheel over the bar: a second a step, up back and down on.
  const auto wheel = [&](int delta) {
    // An angle delta of 120 is one step of a common wheel. From 5000, -120 gives 6000, 240 then
    // takes two steps back to 4000, and two halves of 60 together make the step to 3000.
    QWheelEvent event(QPointF(75, 10), bar->mapToGlobal(QPointF(75, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &event);
  };
  wheel(-120);
  EXPECT_EQ(bar->value(), 6000);
  wheel(240);
  EXPECT_EQ(bar->value(), 4000);
  wheel(60);  // half a step waits for the other half
  EXPECT_EQ(bar->value(), 4000);
  wheel(60);
  EXPECT_EQ(bar->value(), 3000);
  // Left and Right seek five seconds.
  Press(Qt::Key_Right, kX11Right);
  EXPECT_EQ(bar->value(), 8000);
  // The first Left goes from 8000 to 3000, and the second stops at 0 instead of -2000.
  Press(Qt::Key_Left, kX11Left);
  Press(Qt::Key_Left, kX11Left);
  EXPECT_EQ(bar->value(), 0);
}

TEST_F(PlayerWindowTest, ACounterOfHoursFitsTheTimeDisplay) {
  Open("");
  QLineEdit* display = window_->TimeDisplay();
  const int room = display->contentsRect().width() - 4;
  const QFont normal = display->font();
  // 596:31:23 is the longest time a signed 32-bit count of milliseconds can hold: 2147483647 ms
  // are 2147483 whole seconds.
  for (const char* text : {"0:00 / 59:59", "1:00:00 / 1:23:45", "596:31:23 / 596:31:23"}) {
    window_->SetCounterText(text);
    EXPECT_EQ(display->text(), text);
    EXPECT_LE(QFontMetrics(display->font()).horizontalAdvance(display->text()), room) << text;
  }
  // A counter that fits keeps the display's font; so does a title, cut off or not.
  window_->SetCounterText("0:05 / 0:32");
  EXPECT_EQ(display->font(), normal);
  window_->SetCounterText("1:00:00 / 1:23:45");
  // Sixty wide letters cannot fit, yet the title must not be shrunk, nor take over a smaller font
  // from the counter before it.
  window_->SetTimeText(std::string(60, 'M'));
  EXPECT_EQ(display->font(), normal);
}

TEST_F(PlayerWindowTest, ANoticeHoldsTheTitleForAMoment) {
  PlayerSettings s;
  s.AutoPlay = false;
  Open(a_, s);
  window_->ShowTitleNotice("[x.mid] MIDI ファイルとして読めません - RINKA");
  // The new title is held back, not lost: it appears when the notice's time is over.
  window_->SetTitle("[b.mml] RINKA");
  EXPECT_EQ(window_->windowTitle(), "[x.mid] MIDI ファイルとして読めません - RINKA");
  EXPECT_TRUE(Until([&] { return window_->windowTitle() == "[b.mml] RINKA"; }, 4000));
}

TEST_F(PlayerWindowTest, CtrlLetGoInAnotherWindowIsNotHeldHere) {
  PlayerSettings s;
  s.AutoPlay = false;
  Open(a_ + " " + b_, s);
  // No release follows, as it would go to the window that has the focus by then.
  Key(QEvent::KeyPress, Qt::Key_Control, kX11Ctrl);
  EXPECT_TRUE(window_->logic().ControlFlag);
  // N comes without Ctrl in its modifiers: the key went up elsewhere.
  Press(Qt::Key_N, kX11N);
  EXPECT_EQ(window_->windowTitle(), "[a.mml] RINKA");
  EXPECT_FALSE(window_->logic().ControlFlag);
}

}  // namespace
}  // namespace tonbo
