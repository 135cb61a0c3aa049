/*
 * Puts the player's window on the screen with Qt, hands what the user does to logic_, and carries
 * out what logic_ asks through the PlayerView overrides. Buttons, menu items and posted commands
 * meet in logic_.Command, while keys, drops, scrolling, wheel turns and timer ticks have entry
 * points of their own. The constructor must build the menu and the children before its closing
 * ViewChange, which touches both. Work from another thread, or work that must wait until the
 * current call has returned, is queued on the event loop. title_ and notice_ share the caption
 * between them, and an empty statePath_ switches off everything kept between runs.
 */
#include "player/tokiwa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <cstdio>

#include "core/remembered_state.h"
#include "core/ui_text.h"
#include "player/open_filters.h"
#include "player/system_clipboard.h"
#include "widgets/accessible_names.h"
#include "widgets/bitmaps.h"
#include "widgets/cgbutton.h"
#include "widgets/dropped_paths.h"
#include "widgets/menu_builder.h"
#include "widgets/scan_code.h"
#include "widgets/scroll_code_bar.h"

namespace tonbo::rinka {
namespace {

// The texts are translated where the bar is built (context "Menu").
constexpr MenuRecord kMenu[] = {
    {0, kMenuPopup, 0, UI_TEXT_NOOP("Menu", "メニュー(&M)")},
    {1, kMenuString, kCmdOpen, UI_TEXT_NOOP("Menu", "ファイルを開く(&O)\tCtrl+O")},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kCmdPlay, UI_TEXT_NOOP("Menu", "再生(&P)\tSpace")},
    {1, kMenuString, kCmdStop, UI_TEXT_NOOP("Menu", "停止(&S)\tPeriod")},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kCmdRepeat, UI_TEXT_NOOP("Menu", "繰り返し演奏(&L)")},
    {1, kMenuString, kCmdAlwaysOnTop, UI_TEXT_NOOP("Menu", "常に手前に表示(&W)")},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kCmdPrevious, UI_TEXT_NOOP("Menu", "前曲移動(&B)\tCtrl+B")},
    {1, kMenuString, kCmdNext, UI_TEXT_NOOP("Menu", "次曲移動(&N)\tCtrl+N")},
    {1, kMenuString, kCmdFirst, UI_TEXT_NOOP("Menu", "先頭曲移動(&T)\tCtrl+T")},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kCmdShuffle, UI_TEXT_NOOP("Menu", "曲順シャッフル")},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kCmdClipboard, UI_TEXT_NOOP("Menu", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ再生(&V)\tCtrl+V")},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kCmdAbout, UI_TEXT_NOOP("Menu", "このプログラムについて(&A)\tF1")},
    {0, 0, 0, ""},
};

const QColor kTimeText(0, 0, 64);
const QColor kTimeBackground(192, 224, 192);

// The client area: the children's parent, which paints the time display's
// frame and reports double-clicks on its own background.
class ClientArea final : public QWidget {
 public:
  // The two callbacks keep this class free of any knowledge of the window. Refusing focus leaves
  // the keys with the main window, whose handlers pass them to the logic.
  ClientArea(QWidget* parent, std::function<void()> paint, std::function<void()> doubleClick)
      : QWidget(parent), paint_(std::move(paint)), doubleClick_(std::move(doubleClick)) {
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override { paint_(); }
  void mousePressEvent(QMouseEvent* event) override {
    // The client area takes no focus itself, so a click on it has to give the window the focus
    // explicitly.
    window()->setFocus();
    QWidget::mousePressEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // A double-click with another button ends here without effect.
    if (event->button() == Qt::LeftButton) doubleClick_();
  }

 private:
  std::function<void()> paint_;
  std::function<void()> doubleClick_;
};

// Takes the length from the string rather than from a terminator, so a zero byte inside the text
// does not cut it.
QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A Qt name filter: the description, then the patterns as Qt reads them
// (the dialog hides that part).
QStringList QtFilters() {
  QStringList filters;
  for (const OpenFilter& f : PlayerOpenFilters()) {
    QString patterns = QString::fromUtf8(f.patterns.data(), qsizetype(f.patterns.size()));
    // Qt separates the patterns of one filter by blanks, so "*.a;*.b" becomes "*.a *.b" before it
    // goes between the parentheses.
    patterns.replace(';', ' ');
    // translate() takes a C string, so each description must end in a zero byte; its length is not
    // passed on.
    filters << QCoreApplication::translate("Format", f.description.data()) + " (" + patterns + ")";
  }
  return filters;
}

// Turns the bar's SB_ numbers into the logic's own enumeration. A number not listed becomes Other
// instead of being cast to an undefined value.
ScrollCode ToScrollCode(int code) {
  switch (code) {
    case SB_LINELEFT: return ScrollCode::LineLeft;
    case SB_LINERIGHT: return ScrollCode::LineRight;
    case SB_PAGELEFT: return ScrollCode::PageLeft;
    case SB_PAGERIGHT: return ScrollCode::PageRight;
    case SB_THUMBTRACK: return ScrollCode::ThumbTrack;
    case SB_ENDSCROLL: return ScrollCode::EndScroll;
    default: return ScrollCode::Other;
  }
}

}  // namespace

// Members are built in the order of their declaration, so clipboard_ exists before logic_ and
// outlives it. logic_ is given *this while the child pointers are still null, so a view call that
// touches a child must wait until CreateChildren has run.
TOKIWA::TOKIWA(const PlayerSettings& settings, MidiDevice& device, TempFile& tempFile)
    : clipboard_(std::make_unique<SystemClipboardText>()), logic_(settings, device, *this, tempFile) {
  setObjectName("TOKIWA");
  setWindowTitle("RINKA");
  setWindowIcon(RinkaIcon());
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  // A dialog frame: no sizing border and no maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // Hands over a bare pointer; clipboard_ keeps the ownership.
  logic_.converter().SetClipboard(clipboard_.get());

  menuBar()->setFocusPolicy(Qt::NoFocus);
  // Lets eventFilter see double-clicks on the bar before the bar handles them.
  menuBar()->installEventFilter(this);
  menu_ = new MenuTable(menuBar(), kMenu, this);
  connect(menu_, &MenuTable::commandChosen, this, [this](int id) { logic_.Command(id); });
  // aboutToShow comes before the popup is drawn, so item states set during MenuOpening are already
  // right when it appears.
  connect(menu_->Menu(1), &QMenu::aboutToShow, this, [this] { logic_.MenuOpening(); });

  CreateChildren();
  // Only the interval is set here, ten ticks a second; the ticks begin with StartPositionTimer.
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, [this] { logic_.Timer(); });
  // Gives a notice something to return to even if it ends before the first SetTitle.
  title_ = windowTitle();
  // One shot per notice: a repeating timer would stay active and make SetTitle hold back every
  // later title.
  notice_.setSingleShot(true);
  notice_.setInterval(kNoticeMs);
  connect(&notice_, &QTimer::timeout, this, [this] { setWindowTitle(title_); });
  // Applies the initial full view without toggling it, which also gives the window its first fixed
  // size.
  ViewChange(false);
}

TOKIWA::~TOKIWA() = default;

// Runs once, from the constructor. Everything made here has client_ as its parent and is deleted
// with it by Qt.
void TOKIWA::CreateChildren() {
  client_ = new ClientArea(
      this, [this] { PaintClient(); }, [this] { ViewChange(true); });
  setCentralWidget(client_);
  // Buttons are 25 pixels wide, so the x values 5, 30 and 55 put three side by side without a gap.
  // Each click reports the button's id, which makes a button and the menu item with the same id
  // the same command.
  const auto button = [this](const char* bitmap, int id, int x) {
    auto* b = new CGBUTTON(client_, bitmap, CGBUTTON::kFixedGrey, id);
    b->setGeometry(x, 1, 25, 22);
    connect(b, &CGBUTTON::clicked, this, [this](int command) { logic_.Command(command); });
    return b;
  };
  play_ = button("BITMAP_PLAY", kCmdPlay, 5);
  stop_ = button("BITMAP_STOP", kCmdStop, 30);
  pause_ = button("BITMAP_PAUSE", kCmdPause, 55);
  positionBar_ = new ScrollCodeBar(Qt::Horizontal, client_);
  positionBar_->setGeometry(85, 2, 150, 20);
  // An empty range leaves nothing to scroll until SetPositionRange gives the length.
  positionBar_->setRange(0, 0);
  connect(positionBar_, &ScrollCodeBar::scrolled, this, &TOKIWA::Scrolled);
  // Needed for the wheel handling in eventFilter.
  positionBar_->installEventFilter(this);
  timeDisplay_ = new QLineEdit(client_);
  timeDisplay_->setGeometry(242, 2, 99, 19);
  timeDisplay_->setReadOnly(true);
  timeDisplay_->setFrame(false);
  timeDisplay_->setFocusPolicy(Qt::NoFocus);
  timeDisplay_->setContextMenuPolicy(Qt::NoContextMenu);
  QPalette palette = timeDisplay_->palette();
  // Set for every colour group, so the display looks the same when the window is inactive.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(g, QPalette::Text, kTimeText);
    palette.setColor(g, QPalette::Base, kTimeBackground);
  }
  timeDisplay_->setPalette(palette);
  // Kept as the full-size starting point, because SetCounterText may put a smaller font on the
  // display.
  timeFont_ = timeDisplay_->font();
  open_ = button("BITMAP_OPEN", kCmdOpen, 347);
  previous_ = button("BITMAP_NPLAYBACK", kCmdPrevious, 377);
  // The last button ends at 402 + 25 = 427, five pixels short of kFullWidth, the same margin as on
  // the left.
  next_ = button("BITMAP_NPLAYNEXT", kCmdNext, 402);
  // Matches the greyed images the two buttons were created with; SetPreviousButton and
  // SetNextButton change image and state together.
  previous_->setEnabled(false);
  next_->setEnabled(false);
  // What a screen reader says of each control, and its tooltip.
  NameControl(play_, QT_TRANSLATE_NOOP("Controls", "再生"), QT_TRANSLATE_NOOP("Controls", "再生（スペース）"));
  NameControl(stop_, QT_TRANSLATE_NOOP("Controls", "停止"), QT_TRANSLATE_NOOP("Controls", "停止（ピリオド）"));
  NameControl(pause_, QT_TRANSLATE_NOOP("Controls", "一時停止"), QT_TRANSLATE_NOOP("Controls", "一時停止（スペース）"));
  NameControl(positionBar_, QT_TRANSLATE_NOOP("Controls", "再生位置"),
              QT_TRANSLATE_NOOP("Controls", "再生位置（← → で 5 秒ずつ）"));
  NameControl(timeDisplay_, QT_TRANSLATE_NOOP("Controls", "時間"),
              QT_TRANSLATE_NOOP("Controls", "再生した時間 / 曲の長さ"));
  NameControl(open_, QT_TRANSLATE_NOOP("Controls", "ファイルを開く"),
              QT_TRANSLATE_NOOP("Controls", "ファイルを開く（Ctrl+O）"));
  NameControl(previous_, QT_TRANSLATE_NOOP("Controls", "前の曲"), QT_TRANSLATE_NOOP("Controls", "前の曲（Ctrl+B）"));
  NameControl(next_, QT_TRANSLATE_NOOP("Controls", "次の曲"), QT_TRANSLATE_NOOP("Controls", "次の曲（Ctrl+N）"));
}

// Searches the six buttons by command id. A command without a button, such as kCmdRepeat, gives
// null, so callers must check.
CGBUTTON* TOKIWA::Button(int id) const {
  for (CGBUTTON* b : {play_, stop_, pause_, open_, previous_, next_})
    if (b->id() == id) return b;
  return nullptr;
}

// Queued on the window's own thread, so the caller never runs logic code itself. With the window
// as context, a call still waiting when the window is destroyed is dropped.
void TOKIWA::CompletionWake() {
  QMetaObject::invokeMethod(
      this, [this] { logic_.CompletionNotice(); }, Qt::QueuedConnection);
}

// ------------------------------------------------------------ the views

void TOKIWA::ViewChange(bool toggle) {
  // Flipped first, because everything below, Resize and PaintClient included, reads the new value.
  if (toggle) fullView_ = !fullView_;
  menuBar()->setVisible(fullView_);
  previous_->setVisible(fullView_);
  next_->setVisible(fullView_);
  timeDisplay_->setVisible(fullView_);
  positionBar_->setGeometry(85, 2, 150, 20);
  // In the small view the button moves to where the time display was: 240 + 25 = 265, again five
  // pixels short of the width of 270.
  open_->move(fullView_ ? 347 : 240, 1);
  Resize();
  // The frame is painted, not a widget, so hiding the time display does not remove it; a repaint
  // does.
  update();
}

// The client area keeps its size; the window adds the menu bar's height,
// as the toolkit lays it out at that width (more than one line if it wraps).
void TOKIWA::Resize() {
  const int width = fullView_ ? kFullWidth : kSmallWidth;
  // A negative height means the layout has none to offer and is counted as 0 below. A bar 22
  // pixels high at width 432 gives a window of 432 × 50.
  const int menu = fullView_ ? menuBar()->heightForWidth(width) : 0;
  setFixedSize(width, kClientHeight + std::max(0, menu));
}

// Called from ClientArea's paintEvent, the time at which a painter may be opened on client_.
void TOKIWA::PaintClient() {
  // In the small view the open button stands where the frame would be.
  if (!fullView_) return;
  QPainter p(client_);
  // Lines as the old drawing drew them: each without its end point.
  const auto line = [&p](int x1, int y1, int x2, int y2) {
    // One step in the line's direction, taken off the end because Qt draws the end point too. The
    // first line, from (240, 22) to (240, 0), is drawn to (240, 1), and the next one starts at
    // (240, 0), so each corner pixel belongs to exactly one line.
    const int dx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0;
    const int dy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    p.drawLine(x1, y1, x2 - dx, y2 - dy);
  };
  const int x = kFrameX;
  p.setPen(Qt::black);
  line(x, 22, x, 0);
  line(x, 0, x + 102, 0);
  p.setPen(Qt::white);
  line(x + 102, 0, x + 102, 22);
  line(x + 102, 22, x, 22);
  p.setPen(QColor(128, 128, 128));
  p.setBrush(Qt::NoBrush);
  // A one-pixel pen covers one pixel more than the given size, here 241 to 340 across and 1 to 21
  // down.
  p.drawRect(x + 1, 1, 99, 20);  // (X + 1, 1)-(X + 101, 22), the right and bottom edges inside
}

// ------------------------------------------------------------ events

bool TOKIWA::event(QEvent* event) {
  if (event->type() == QEvent::NonClientAreaMouseButtonDblClick) {
    // Handled completely here; the base class does not see this event.
    ViewChange(true);
    return true;
  }
  // Only adds the focus; the press still goes on to the base class below.
  if (event->type() == QEvent::NonClientAreaMouseButtonPress) setFocus();
  return QMainWindow::event(event);
}

bool TOKIWA::eventFilter(QObject* watched, QEvent* event) {
  // The wheel over the position bar seeks a second a step (up: back).
  if (watched == positionBar_ && event->type() == QEvent::Wheel) {
    const QPoint turn = static_cast<QWheelEvent*>(event)->angleDelta();
    // The sideways turn counts only when there is no vertical one.
    wheelDelta_ += turn.y() != 0 ? turn.y() : turn.x();
    // Fine-grained wheels send less than a step at a time, so the remainder is carried over. With
    // 120 to a step, 100 and then 50 add up to 150: one step, and 30 stay for the next event.
    const int steps = wheelDelta_ / QWheelEvent::DefaultDeltasPerStep;
    wheelDelta_ -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0) logic_.SeekBy(-steps * kLineStepMs);
    // Swallowed even when no whole step came out, so that the bar does not scroll by itself as
    // well.
    return true;
  }
  // The empty part of the menu bar stands in for the caption.
  if (watched == menuBar() && event->type() == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Over an item actionAt is not null, and the double-click is left to the menu bar.
    if (mouse->button() == Qt::LeftButton && !menuBar()->actionAt(mouse->position().toPoint())) {
      ViewChange(true);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TOKIWA::keyPressEvent(QKeyEvent* event) {
  // A scan code of 0 means there is none to report, and the key is dropped.
  if (const int scan = PcScanCode(*event)) logic_.KeyDown(scan, event->modifiers().testFlag(Qt::ControlModifier));
}

void TOKIWA::keyReleaseEvent(QKeyEvent* event) {
  if (const int scan = PcScanCode(*event)) logic_.KeyUp(scan);
}

void TOKIWA::focusInEvent(QFocusEvent* event) {
  // A focus event carries no modifiers, and Ctrl may have changed while another window had the
  // focus, so the key's present state is asked for.
  logic_.FocusIn(ControlKeyHeld());
  QMainWindow::focusInEvent(event);
}

void TOKIWA::dragEnterEvent(QDragEnterEvent* event) {
  // Qt sends no drop to a widget that did not accept the drag on entry.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TOKIWA::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths = DroppedPaths(*event->mimeData());
  // Entries without a path are taken out. The list may end up empty and is handed on all the same.
  std::erase(paths, std::string());
  event->acceptProposedAction();
  logic_.Drop(paths, event->modifiers().testFlag(Qt::ControlModifier));
}

void TOKIWA::Scrolled(int code, int position) { logic_.Scroll(ToScrollCode(code), position); }

// ------------------------------------------------------------ PlayerView

void TOKIWA::SetTitle(const std::string& text) {
  // Stored even while a notice shows, so that the notice gives way to the newest title.
  title_ = Utf8(text);
  if (!notice_.isActive()) setWindowTitle(title_);
}

void TOKIWA::ShowTitleNotice(const std::string& text) {
  setWindowTitle(Utf8(text));
  // Starting a running timer restarts it: a second notice 1500 ms after the first stays its full
  // 2000 ms. title_ is left alone.
  notice_.start();
}

void TOKIWA::Say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void TOKIWA::SetTimeText(const std::string& text) {
  // Undoes a narrowing left behind by SetCounterText.
  timeDisplay_->setFont(timeFont_);
  timeDisplay_->setText(Utf8(text));
  // Scrolls the line edit back, so that a long text shows its beginning.
  timeDisplay_->setCursorPosition(0);
}

// A counter too wide for the display (a melody of many hours) is drawn
// narrower rather than cut off.
void TOKIWA::SetCounterText(const std::string& text) {
  const QString shown = Utf8(text);
  const int room = timeDisplay_->contentsRect().width() - 4;  // the line edit's own margins
  // Starts from the full-size font on every call, so the digits grow back once a shorter text
  // fits.
  QFont font = timeFont_;
  const bool points = font.pointSizeF() > 0;  // else the font is given in pixels
  // Shrinks by half a point or one pixel until the text fits or the smallest size is reached. A
  // 9-point font takes at most 12 rounds to get down to 3 points, and the text is then shown
  // whatever its width.
  while (QFontMetrics(font).horizontalAdvance(shown) > room &&
         (points ? font.pointSizeF() > 3 : font.pixelSize() > 4)) {
    if (points)
      font.setPointSizeF(font.pointSizeF() - 0.5);
    else
      font.setPixelSize(font.pixelSize() - 1);
  }
  timeDisplay_->setFont(font);
  timeDisplay_->setText(shown);
  timeDisplay_->setCursorPosition(0);
}

// A negative maximum is treated as 0, an empty range.
void TOKIWA::SetPositionRange(int max) { positionBar_->setRange(0, std::max(0, max)); }

void TOKIWA::SetPosition(int position) { positionBar_->setValue(position); }

void TOKIWA::SetPreviousButton(bool enabled) {
  // Swaps the image along with the state, since the greyed look is a bitmap of its own.
  previous_->SwapBitmap(enabled ? "BITMAP_PLAYBACK" : "BITMAP_NPLAYBACK");
  previous_->setEnabled(enabled);
  previous_->update();
}

void TOKIWA::SetNextButton(bool enabled) {
  next_->SwapBitmap(enabled ? "BITMAP_PLAYNEXT" : "BITMAP_NPLAYNEXT");
  next_->setEnabled(enabled);
  next_->update();
}

void TOKIWA::SetMenuItemEnabled(int id, bool enabled) { menu_->EnableItem(id, enabled); }

void TOKIWA::SetMenuItemChecked(int id, bool checked) { menu_->CheckItem(id, checked); }

// windowHandle() is null until the native window exists; until then the flag goes to the widget,
// which creates its window with it.
void TOKIWA::SetAlwaysOnTop(bool on) {
  // On the native window, so that a shown window stays where it is.
  if (QWindow* w = windowHandle())
    w->setFlag(Qt::WindowStaysOnTopHint, on);
  else
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

// Returns only when the box is dismissed. Its own event loop keeps timer ticks and queued commands
// running meanwhile, and ModalDialogOpen reports true.
void TOKIWA::ShowError(const std::string& text) { QMessageBox::warning(this, "ERROR", Utf8(text)); }

void TOKIWA::ShowAbout() {
  QMessageBox::about(this, "RINKA",
                     QCoreApplication::translate("AboutBox",
                                                 "rinka %1\n着信メロディー プレーヤー\n\n"
                                                 "携帯電話の着信メロディーを、どの形式でも続けて再生します。\n"
                                                 "tonbo プロジェクト")
                         .arg(TONBO_VERSION));
}

// Both numbers are copied into the queued call, which runs after the present handler has returned;
// commands posted from one thread run in the order of posting.
void TOKIWA::PostCommand(int id, int lParam) {
  QMetaObject::invokeMethod(
      this, [this, id, lParam] { logic_.Command(id, lParam); }, Qt::QueuedConnection);
}

// Queued so that the window does not close in the middle of the logic code that asked for it. It
// still passes through closeEvent, which saves the position.
void TOKIWA::CloseWindow() { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); }

std::optional<std::string> TOKIWA::AskForFile(const std::string& start) {
  const QStringList filters = QtFilters();
  // Preselects the first filter, so PlayerOpenFilters must supply at least one.
  QString selected = filters.first();
  // Without a current entry, where the dialog was last.
  const std::string folder = start.empty() && !statePath_.empty() ? ReadRememberedState(statePath_).openFolder : start;
  const QString chosen = QFileDialog::getOpenFileName(this, QCoreApplication::translate("FileDialog", kOpenDialogTitle),
                                                      QFile::decodeName(folder.c_str()), filters.join(";;"), &selected,
                                                      QFileDialog::HideNameFilterDetails);
  // Cancelling leaves the remembered folder as it was.
  if (chosen.isEmpty()) return std::nullopt;
  // Back to the file system's encoding, the counterpart of decodeName above.
  const QByteArray path = QFile::encodeName(chosen);
  if (!statePath_.empty()) {
    const std::string chosenFolder = QFile::encodeName(QFileInfo(chosen).absolutePath()).toStdString();
    UpdateRememberedState(statePath_, [&](RememberedState& s) { s.openFolder = chosenFolder; });
  }
  return std::string(path.constData(), std::size_t(path.size()));
}

void TOKIWA::RememberIn(const std::string& path) {
  // Set before the file is read, so the position is saved on closing even if there was none to
  // restore.
  statePath_ = path;
  const RememberedState s = ReadRememberedState(path);
  // A place on no screen any more (a monitor gone) is not taken.
  if (s.position && QGuiApplication::screenAt(QPoint(s.position->x + width() / 2, s.position->y + 10)))
    move(s.position->x, s.position->y);
}

void TOKIWA::closeEvent(QCloseEvent* event) {
  if (!statePath_.empty()) {
    // pos() includes the window frame, as does move() in RememberIn, so the window does not creep
    // from run to run.
    const QPoint at = pos();
    UpdateRememberedState(statePath_, [&](RememberedState& s) { s.position = WindowPosition{at.x(), at.y()}; });
  }
  QMainWindow::closeEvent(event);
}

// Asks the window system for the keys held now rather than at the last event Qt delivered.
bool TOKIWA::ControlKeyHeld() const { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); }

bool TOKIWA::ClipboardHasText() const { return ClipboardHoldsText(); }

// Counts every modal widget of the program, the error and about boxes included.
bool TOKIWA::ModalDialogOpen() const { return QApplication::activeModalWidget() != nullptr; }

}  // namespace tonbo::rinka
