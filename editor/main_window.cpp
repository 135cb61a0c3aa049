#include "editor/main_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "core/command_line.h"
#include "core/scan_codes.h"
#include "core/text_encoding.h"
#include "editor/editor_messages.h"
#include "editor/file_dialogs.h"
#include "editor/menu_table.h"
#include "editor/score_window.h"
#include "widgets/accessible_names.h"
#include "widgets/bitmaps.h"
#include "widgets/cgbutton.h"
#include "widgets/dropped_paths.h"
#include "widgets/fonts.h"
#include "widgets/menu_builder.h"
#include "widgets/scan_code.h"
#include "widgets/scroll_code_bar.h"

namespace tonbo::pikola {
namespace {

QString FromSjis(const std::string& sjis) { return QString::fromStdString(Cp932ToUtf8(sjis)); }

// The tool buttons: bitmap, command, x.
struct ToolButton {
  const char* bitmap;
  int id;
  int x;
};
constexpr ToolButton kToolButtons[] = {
    {"BITMAP_PLAY", command::kPlay, 10},
    {"BITMAP_STOP", command::kStop, 40},
    {"BITMAP_FLAT", command::kFlat, 80},
    {"BITMAP_SHARP", command::kSharp, 110},
};

}  // namespace

TOKIWA::TOKIWA(NoteSoundFn noteSound, QWidget* parent) : QMainWindow(parent), noteSound_(std::move(noteSound)) {
  setObjectName("TOKIWA");
  setWindowTitle("PIKOLA");
  setWindowIcon(PikolaIcon());
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);

  menu_ = new MenuTable(menuBar(), EditorMenuTable(), this);
  connect(menu_, &MenuTable::commandChosen, this, &TOKIWA::Command);
  menuBar()->setFocusPolicy(Qt::NoFocus);

  client_ = new QWidget(this);
  client_->setFocusPolicy(Qt::NoFocus);
  client_->setAutoFillBackground(true);
  client_->installEventFilter(this);
  setCentralWidget(client_);
  CreateChildren();
  filePrompts_ = std::make_unique<EditorFilePrompts>(this);
  logic_ = std::make_unique<EditorLogic>(score_->editor(), *this, *filePrompts_);
  lengthRadios_[std::size_t(state().EntryLengthCode - 1)]->setChecked(true);
  NameControls();
  CreatePlayback();

  score_->editor().SetClipboard(&clipboard_);
  connect(menu_->Menu(kEditMenu), &QMenu::aboutToShow, this, [this] { logic_->EditMenuOpening(); });
  connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &TOKIWA::CommitSessionData, Qt::DirectConnection);
  resize(kDefaultClientWidth, kDefaultClientHeight + menuBar()->sizeHint().height());
  connect(menu_->Menu(kFileMenu), &QMenu::aboutToShow, this, &TOKIWA::RefreshRecentFiles);
  RefreshRecentFiles();
}

// Defined here because the unique_ptr members point to classes the header only declares; deleting
// them needs their full definitions.
TOKIWA::~TOKIWA() = default;

void TOKIWA::CreateChildren() {
  for (const ToolButton& b : kToolButtons) {
    auto* button = new CGBUTTON(client_, b.bitmap, CGBUTTON::kFixedGrey, b.id);
    button->setGeometry(b.x, 120, 30, 22);
    connect(button, &CGBUTTON::clicked, this, &TOKIWA::Command);
    buttons_[b.id] = button;
  }
  auto makeTextButton = [&](const QString& text, int x, int id) {
    auto* button = new QPushButton(text, client_);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(x, 120, 30, 22);
    connect(button, &QPushButton::clicked, this, [this, id] { Command(id); });
    return button;
  };
  restButton_ = makeTextButton(QCoreApplication::translate("MainWindow", "休"), 150, command::kRest);
  tieButton_ = makeTextButton(QCoreApplication::translate("MainWindow", "～"), 180, command::kTie);

  piano_ = new PIANOWIN(noteSound_, client_);
  piano_->move(0, 0);
  connect(piano_, &PIANOWIN::keyPlayed, this, &TOKIWA::PianoKeyPlayed);

  score_ = new MLDTEXTWIN(client_);
  connect(score_, &MLDTEXTWIN::NoteCounter, this, &TOKIWA::NoteCounter);
  connect(score_, &MLDTEXTWIN::LimitsReached, this, &TOKIWA::LimitsReached);

  tempoField_ = new QLineEdit("120", client_);
  tempoField_->setReadOnly(true);
  tempoField_->setFocusPolicy(Qt::NoFocus);
  tempoField_->setAttribute(Qt::WA_TransparentForMouseEvents);
  tempoField_->setGeometry(280, 120, 40, 22);

  tempoSpinner_ = new ScrollCodeBar(Qt::Vertical, client_);
  tempoSpinner_->setRange(0, 0);
  tempoSpinner_->setGeometry(320, 120, 20, 22);
  connect(tempoSpinner_, &ScrollCodeBar::scrolled, this, &TOKIWA::TempoScrolled);

  for (int i = 0; i < 13; ++i) {
    auto* radio = new QRadioButton(client_);
    radio->setAutoExclusive(false);
    radio->setFocusPolicy(Qt::NoFocus);
    radio->setGeometry(10 + 35 * i, 90, 15, 22);
    const int id = command::kFirstLength + i;
    connect(radio, &QRadioButton::clicked, this, [this, id] { Command(id); });
    lengthRadios_[std::size_t(i)] = radio;
  }
}

// Finds the bitmap buttons only. The rest and tie buttons are not in the map, so their ids give
// null like any unknown id.
CGBUTTON* TOKIWA::button(int id) const {
  const auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

int TOKIWA::EditorTempo() const { return score_->editor().part().EditorTempo; }

void TOKIWA::ShowTempo(int tempo) { tempoField_->setText(QString::number(tempo)); }

void TOKIWA::SetTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

void TOKIWA::TakeFocus() { setFocus(Qt::OtherFocusReason); }

void TOKIWA::OpenBox(QMessageBox* box) {
  // Modal for the window but without an event loop of its own, so that a
  // drop or the start-up that caused it can finish first; at start-up only
  // once the window is there, so that the box stands in front of it.
  if (isVisible())
    box->open();
  else
    QTimer::singleShot(0, box, [box] { box->open(); });
}

void TOKIWA::ShowMessage(QMessageBox::Icon icon, const QString& caption, const QString& text) {
  auto* box = new QMessageBox(icon, caption, text, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  OpenBox(box);
}

void TOKIWA::ShowError(const std::string& text) {
  lastError_ = QString::fromStdString(text);
  OpenBox(ErrorBox(this, lastError_));
}

void TOKIWA::ShowNotice(const char* caption, const std::string& text) {
  lastNotice_ = QString::fromStdString(text);
  ShowMessage(QMessageBox::Information, QCoreApplication::translate("Messages", caption), lastNotice_);
}

void TOKIWA::SayNoSound() {
  if (saidNoSound_) return;
  saidNoSound_ = true;
  ShowNotice(messages::kSoundNoticeCaption, messages::NoSound());
}

void TOKIWA::LimitsReached(const EditLimits& limits) {
  for (int i = 0; i < limits.notesNotEntered; ++i) {
    QApplication::beep();
    ++beeps_;
  }
  const std::string text = messages::EditLimitsNotice(limits);
  if (text.empty()) return;
  // The box takes the keyboard: a piano key held for the note ends here,
  // as Esc would end it, since its release goes to the box.
  if (piano_->isEnabled()) piano_->KeyDown(scan::kEsc, true);
  ShowNotice(messages::kEditNoticeCaption, text);
}

void TOKIWA::LayOutScore() {
  // A client area no taller than kScoreTop gives the score height 0 instead of a negative one; the
  // default 480 leaves 330.
  const int height = client_->height() > kScoreTop ? client_->height() - kScoreTop : 0;
  score_->setGeometry(0, kScoreTop, client_->width(), height);
}

// What a screen reader says of each control, and its tooltip.
void TOKIWA::NameControls() {
  NameControl(button(command::kPlay), QT_TRANSLATE_NOOP("Controls", "再生"),
              QT_TRANSLATE_NOOP("Controls", "再生（キャレットの位置から）"));
  NameControl(button(command::kStop), QT_TRANSLATE_NOOP("Controls", "停止"));
  NameControl(button(command::kFlat), QT_TRANSLATE_NOOP("Controls", "半音下げる"),
              QT_TRANSLATE_NOOP("Controls", "半音下げる（Ctrl キーで 1 オクターブ）"));
  NameControl(button(command::kSharp), QT_TRANSLATE_NOOP("Controls", "半音上げる"),
              QT_TRANSLATE_NOOP("Controls", "半音上げる（Ctrl キーで 1 オクターブ）"));
  NameControl(restButton_, QT_TRANSLATE_NOOP("Controls", "休符"),
              QT_TRANSLATE_NOOP("Controls", "休符を入れる（スペース）"));
  NameControl(tieButton_, QT_TRANSLATE_NOOP("Controls", "タイ"),
              QT_TRANSLATE_NOOP("Controls", "タイを入れる（ろ キー）"));
  NameControl(piano_, QT_TRANSLATE_NOOP("Controls", "ピアノ鍵盤"),
              QT_TRANSLATE_NOOP("Controls", "ピアノ鍵盤（Z X C V B N M と S D G H J で弾けます）"));
  NameControl(score_, QT_TRANSLATE_NOOP("Controls", "楽譜"));
  // The pad is drawn on the client area, which takes its presses: a widget
  // that only holds its name stands over it and lets the pointer through.
  auto* pad = new QWidget(client_);
  pad->setGeometry(500, 85, 100, 50);
  pad->setAttribute(Qt::WA_TransparentForMouseEvents);
  pad->setFocusPolicy(Qt::NoFocus);
  NameControl(pad, QT_TRANSLATE_NOOP("Controls", "再生パッド"),
              QT_TRANSLATE_NOOP("Controls", "再生パッド（押している時間が音符の長さになります）"));
  NameControl(tempoField_, QT_TRANSLATE_NOOP("Controls", "テンポ"));
  NameControl(tempoSpinner_, QT_TRANSLATE_NOOP("Controls", "テンポの矢印"),
              QT_TRANSLATE_NOOP("Controls", "テンポを変える（Ctrl キーで 10 ずつ）"));
  // The radios stand for LengthCode 1..13.
  static constexpr const char* kLengths[] = {
      QT_TRANSLATE_NOOP("Controls", "全音符"),     QT_TRANSLATE_NOOP("Controls", "付点2分音符"),
      QT_TRANSLATE_NOOP("Controls", "2分音符"),    QT_TRANSLATE_NOOP("Controls", "付点4分音符"),
      QT_TRANSLATE_NOOP("Controls", "4分音符"),    QT_TRANSLATE_NOOP("Controls", "付点8分音符"),
      QT_TRANSLATE_NOOP("Controls", "8分音符"),    QT_TRANSLATE_NOOP("Controls", "16分音符"),
      QT_TRANSLATE_NOOP("Controls", "32分音符"),   QT_TRANSLATE_NOOP("Controls", "64分音符"),
      QT_TRANSLATE_NOOP("Controls", "3連2分音符"), QT_TRANSLATE_NOOP("Controls", "3連4分音符"),
      QT_TRANSLATE_NOOP("Controls", "3連8分音符")};
  for (std::size_t i = 0; i < lengthRadios_.size(); ++i) NameControl(lengthRadios_[i], kLengths[i]);
}

// ---- Opening -----------------------------------------------------------

void TOKIWA::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TOKIWA::dropEvent(QDropEvent* event) {
  const std::vector<std::string> dropped = DroppedPaths(*event->mimeData());
  const std::string path = dropped.empty() ? std::string() : dropped.front();
  if (path.empty() || path.size() > kMaxPathBytes) return;
  event->acceptProposedAction();
  // The question runs an event loop of its own, which must wait until the
  // drop is over: the program the file came from waits for its end.
  if (logic_->Modified())
    QMetaObject::invokeMethod(
        this, [this, path] { logic_->OpenDropped(path); }, Qt::QueuedConnection);
  else
    logic_->OpenDropped(path);
}

// ---- Commands ----------------------------------------------------------

void TOKIWA::RefreshScore() { score_->ScoreRefresh(true); }

void TOKIWA::TransposeScore(int semitones) { score_->ScoreTranspose(semitones); }

void TOKIWA::ApplyLengthToScore(int lengthCode) { score_->ScoreApplyLength(lengthCode); }

void TOKIWA::SetLengthChecked(int lengthCode, bool checked) {
  lengthRadios_[std::size_t(lengthCode - 1)]->setChecked(checked);
}

void TOKIWA::SetMenuItemChecked(int id, bool checked) { menu_->CheckItem(id, checked); }

void TOKIWA::SetMenuItemEnabled(int id, bool enabled) { menu_->EnableItem(id, enabled); }

bool TOKIWA::ControlKeyHeld() const { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

void TOKIWA::PostKeyDown(int scanCode) {
  QMetaObject::invokeMethod(
      this, [this, scanCode] { KeyDown(scanCode, true); }, Qt::QueuedConnection);
}

void TOKIWA::PostEditCommand(int id) {
  QMetaObject::invokeMethod(
      score_, [this, id] { score_->EditCommand(id); }, Qt::QueuedConnection);
}

void TOKIWA::ShowFileProperties(const std::string& text) {
  ShowMessage(QMessageBox::NoIcon, QCoreApplication::translate("MainWindow", "ファイルプロパティ"),
              QString::fromStdString(text));
}

// ---- Tempo -------------------------------------------------------------

void TOKIWA::TempoScrolled(int code, int) {
  logic_->TempoArrow(code == SB_LINEUP ? SpinCode::LineUp : code == SB_LINEDOWN ? SpinCode::LineDown : SpinCode::Other);
}

// ---- Messages from the children ------------------------------------------

void TOKIWA::NoteCounter(int movingEnd, int count) {
  const QString text = FromSjis(NoteCounterText(movingEnd, count));
  if (text == counterText_) return;
  counterText_ = text;
  // This rectangle must match the counter's in PaintClient, or the old text would stay on screen.
  // An unchanged text has already returned above, without a repaint.
  client_->update(QRect(350, 122, 128, 16));
}

void TOKIWA::PianoKeyPlayed(int pitch) {
  // Notes played by playback itself, or while the pad is held, are not entered.
  if (state().PlayState == kIdle) score_->ScoreInsertNote(pitch, state().EntryLengthCode);
}

// ---- Keys ----------------------------------------------------------------

void TOKIWA::KeyDown(int scanCode, bool firstPress) {
  if (score_->isEnabled()) score_->KeyDown(scanCode);
  if (piano_->isEnabled()) {
    // The piano saw no Ctrl that went down or up while it was disabled
    // (playback, the pad): it learns it first, so that Ctrl+N or Ctrl+S is
    // never a note.
    if (scanCode != scan::kCtrl) state().CtrlDown ? piano_->KeyDown(scan::kCtrl, true) : piano_->KeyUp(scan::kCtrl);
    piano_->KeyDown(scanCode, firstPress);
  }
  if (const int shortcut = state().KeyDown(scanCode))
    QMetaObject::invokeMethod(
        this, [this, shortcut] { Command(shortcut); }, Qt::QueuedConnection);
}

void TOKIWA::KeyUp(int scanCode) {
  if (score_->isEnabled()) score_->KeyUp(scanCode);
  if (piano_->isEnabled()) piano_->KeyUp(scanCode);
  state().KeyUp(scanCode);
}

void TOKIWA::keyPressEvent(QKeyEvent* event) {
  const int scan = PcScanCode(*event);
  // A scan code of 0 marks a key without a usable code; neither the children nor the state hear of
  // it.
  if (scan == 0) return;
  KeyDown(scan, !event->isAutoRepeat());
}

void TOKIWA::keyReleaseEvent(QKeyEvent* event) {
  // X11 sends an auto-repeat as a release and a press: only the real
  // release counts.
  if (event->isAutoRepeat()) return;
  const int scan = PcScanCode(*event);
  if (scan != 0) KeyUp(scan);
}

// Returning false stops Qt from moving the focus on Tab, which then reaches keyPressEvent like
// other keys.
bool TOKIWA::focusNextPrevChild(bool) { return false; }

void TOKIWA::focusInEvent(QFocusEvent* event) {
  // A Ctrl released while a message box or a menu had the keyboard never
  // reached the windows: without this the piano would stay silent.
  if (state().CtrlDown && !ControlKeyHeld()) KeyUp(scan::kCtrl);
  // A Shift left down would turn the next Ctrl+Z into a redo, and the next
  // Ctrl+S into a save as a new document.
  if (state().ShiftDown && !(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)) {
    KeyUp(scan::kLeftShift);
    KeyUp(scan::kRightShift);
  }
  QMainWindow::focusInEvent(event);
}

// ---- The client area -----------------------------------------------------

bool TOKIWA::eventFilter(QObject* watched, QEvent* event) {
  if (watched != client_) return QMainWindow::eventFilter(watched, event);
  switch (event->type()) {
    // Returning true keeps the event from client_ itself, while Resize is passed on after the
    // score has been laid out.
    case QEvent::Paint: PaintClient(); return true;
    case QEvent::Resize: LayOutScore(); return false;
    // Qt reports the second of two quick presses as a double-click. Taking it as a press keeps
    // fast taps on the pad or the strip from being lost.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: ClientMousePress(static_cast<QMouseEvent*>(event)); return true;
    case QEvent::MouseButtonRelease: PlayPadRelease(static_cast<QMouseEvent*>(event)); return true;
    default: return false;
  }
}

void TOKIWA::ClientMousePress(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
  TakeFocus();
  const QPoint p = event->position().toPoint();
  if (const int id = LengthStripCommand(p.x(), p.y())) {
    Command(id);
  } else if (IsOnPlayPad(p.x(), p.y()) && state().PlayState != kPlaying) {
    PlayPadPress();
  }
}

void TOKIWA::PaintClient() {
  QPainter p(client_);
  // The length strip, framed, with the note symbols beside the radios.
  p.fillRect(5, 85, 455, 30, Qt::black);
  p.fillRect(6, 86, 453, 28, Qt::white);
  for (int i = 0; i < 13; ++i) {
    const QImage symbol = NoteSymbolBitmap(i + 1);
    p.drawImage(QRect(25 + 35 * i, 90, symbol.width(), symbol.height()), symbol);
  }
  p.setFont(GothicFont(16));
  p.setPen(Qt::black);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
  p.drawText(QRect(220, 122, 60, 16), flags, "Tempo=");
  // The play pad.
  p.fillRect(500, 85, 100, 50, Qt::black);
  p.fillRect(501, 86, 98, 48, Qt::white);
  p.drawText(QRect(505, 90, 90, 16), flags, QCoreApplication::translate("MainWindow", "再生パッド"));
  // The note counter, on the window's face colour.
  const QRect counter(350, 122, 128, 16);
  p.fillRect(counter, client_->palette().color(QPalette::Window));
  p.drawText(counter, flags, counterText_);
}

}  // namespace tonbo::pikola
