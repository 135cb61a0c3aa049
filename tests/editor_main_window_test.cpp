/*
 * Drives the editor's main window through native and plain key events, mouse clicks, drops and
 * menu commands, then reads back the score, the title, the tempo, the sounds and the message
 * boxes. Tests that need the window build a fixture that owns it and records the pitch of each
 * sound request, with 0 standing for silence. Some commands and boxes take effect only when events
 * are processed, so such tests run the event loop before they look. Answers to boxes and modal
 * dialogs are arranged before the action that opens them. Files live in a temporary directory
 * created ahead of the window, so the window is gone before the directory.
 */
#include "editor/main_window.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/text_encoding.h"
#include "editor/menu_table.h"
#include "editor/score_window.h"
#include "editor_dialog_support.h"
#include "editor_fixtures.h"
#include "editor_qt_support.h"
#include "test_support.h"
#include "widgets/bitmaps.h"
#include "widgets/cgbutton.h"
#include "widgets/menu_builder.h"
#include "widgets/scroll_code_bar.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using namespace editor_test;

// Evdev codes of the keys the tests press.
constexpr int kEvZ = 44, kEvX = 45, kEvC = 46, kEvV = 47, kEvA = 30, kEvP = 25, kEvCtrl = 29, kEvRightCtrl = 97,
              kEvLeft = 105, kEvHome = 102, kEvBackspace = 14, kEvRo = 89, kEvN = 49, kEvS = 31, kEvF1 = 59;

// The window is shown, activated and focused before a test starts, because several tests compare
// the application's focus widget with it. The sounds vector is declared before the window so that
// it is built first and destroyed last; the window's callback writes into it and must not find it
// gone.
struct Main : WithApp {
  Main() : w([this](int p) { sounds.push_back(p); }) {
    w.show();
    w.activateWindow();
    w.setFocus();
    QApplication::processEvents();
  }
  ~Main() {
    // Close the message boxes a test left open.
    for (QMessageBox* box : w.findChildren<QMessageBox*>()) box->close();
  }
  ScoreEditor& score() { return w.score()->editor(); }
  // Lists the pitch of each entry in score order. Rests and ties are entries too: a rest reads 0
  // and a tie 1, so a note of pitch 83 followed by both gives {83, 0, 1}.
  std::vector<int> Pitches() {
    std::vector<int> p;
    for (int i = 0; i < score().count(); ++i) p.push_back(score().pitch(i));
    return p;
  }
  // Events are processed first because a box may be opened by a posted event. Closed boxes can
  // still be children of the window, so only a visible one counts. Returns null when none is open,
  // which callers must check before using the result.
  QMessageBox* OpenBox() {
    QApplication::processEvents();
    const auto boxes = w.findChildren<QMessageBox*>();
    for (QMessageBox* box : boxes)
      if (box->isVisible()) return box;
    return nullptr;
  }
  std::vector<int> sounds;
  TOKIWA w;
};

TEST(MainWindow, ChildrenSitWhereTheLayoutPutsThem) {
  Main m;
  EXPECT_EQ(m.w.windowTitle(), "PIKOLA");
  EXPECT_EQ(m.w.client()->size(), QSize(680, 480));
  EXPECT_EQ(m.w.piano()->geometry(), QRect(0, 0, 672, 80));
  EXPECT_EQ(m.w.score()->geometry(), QRect(0, 150, 680, 330));
  // The ids do not run in screen order: 14 stands left of 13. The first pair ends at x 70 and the
  // second begins at 80, so there is a gap of 10 pixels between them.
  const std::pair<int, QRect> buttons[] = {
      {11, {10, 120, 30, 22}}, {12, {40, 120, 30, 22}}, {14, {80, 120, 30, 22}}, {13, {110, 120, 30, 22}}};
  for (const auto& [id, rect] : buttons) {
    ASSERT_NE(m.w.button(id), nullptr);
    EXPECT_EQ(m.w.button(id)->geometry(), rect);
    EXPECT_TRUE(m.w.button(id)->hasBitmap()) << id;
    EXPECT_EQ(m.w.button(id)->style() & CGBUTTON::kFixedGrey, CGBUTTON::kFixedGrey);
  }
  EXPECT_EQ(m.w.restButton()->geometry(), QRect(150, 120, 30, 22));
  EXPECT_EQ(m.w.restButton()->text(), "休");
  EXPECT_EQ(m.w.tieButton()->geometry(), QRect(180, 120, 30, 22));
  EXPECT_EQ(m.w.tieButton()->text(), "～");
  EXPECT_EQ(m.w.tempoField()->geometry(), QRect(280, 120, 40, 22));
  EXPECT_EQ(m.w.tempoField()->text(), "120");
  EXPECT_EQ(m.w.tempoSpinner()->geometry(), QRect(320, 120, 20, 22));
  // The radios are 35 pixels apart. Index 4 is checked at the start; index i stands for length
  // code i + 1, so the first entry length is code 5, the quarter note that the properties box
  // reports for a freshly typed note.
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(m.w.lengthRadio(i)->geometry(), QRect(10 + 35 * i, 90, 15, 22));
    EXPECT_EQ(m.w.lengthRadio(i)->isChecked(), i == 4);
  }
  EXPECT_EQ(m.w.noteCounterText(), "音符数   0/ 0   ");
  // A child that took the focus would also take the keys away from the main window, which plays
  // and edits with them. Only the menu bar and the menus are exempt.
  for (QWidget* child : m.w.findChildren<QWidget*>())
    if (child != m.w.menuBar() && !qobject_cast<QMenu*>(child)) {
      EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->metaObject()->className();
    }

  // The client was 480 high, so taking off 400 leaves about 80, which ends above the score's top
  // at 150. The score must then get height 0 and not 80 - 150 = -70.
  m.w.resize(400, m.w.height() - 400);  // a client not taller than 150
  QApplication::processEvents();
  EXPECT_EQ(m.w.score()->height(), 0);
}

TEST(MainWindow, ClientAreaPainting) {
  Main m;
  const QImage img = Picture(m.w.client());
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
  // The length strip (5, 85)-(460, 115) and the play pad (500, 85)-(600, 135):
  // a black frame on their last pixels inside, white within.
  for (const QRect& r : {QRect(5, 85, 455, 30), QRect(500, 85, 100, 50)}) {
    // QRect counts width and height, so the strip's last column is 5 + 455 - 1 = 459 and its last
    // row 114. Each side is probed at its middle, and the pixels just outside left and right must
    // not be black, which catches a frame one pixel too wide.
    EXPECT_EQ(img.pixel(r.left(), r.center().y()), black);
    EXPECT_EQ(img.pixel(r.right(), r.center().y()), black);
    EXPECT_EQ(img.pixel(r.center().x(), r.top()), black);
    EXPECT_EQ(img.pixel(r.center().x(), r.bottom()), black);
    EXPECT_NE(img.pixel(r.left() - 1, r.center().y()), black);
    EXPECT_NE(img.pixel(r.right() + 1, r.center().y()), black);
  }
  // This point is inside the pad but well below its label, so it shows the fill and not text.
  EXPECT_EQ(img.pixel(550, 130), white);
  // The note symbols beside the radios, 1:1 at (25 + 35 i, 90).
  for (int i = 0; i < 13; ++i) {
    // Symbol bitmaps are numbered from 1, like the length codes. Image comparison includes the
    // size, so the bitmap must be exactly 11 by 18 pixels.
    const QImage symbol = NoteSymbolBitmap(i + 1).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.copy(25 + 35 * i, 90, 11, 18), symbol) << i;
  }
  // "Tempo=", "再生パッド" and the note counter, from their top-left corners.
  const QRect tempo = InkBox(img, QRect(214, 118, 64, 24));
  // The search area starts a few pixels left of and above the place where the text should begin,
  // so ink drawn too early would be found. Only limits are tested, since the exact extent of the
  // glyphs depends on the font.
  EXPECT_GE(tempo.left(), 220);
  EXPECT_GE(tempo.top(), 122);
  EXPECT_LE(tempo.bottom(), 138);
  const QRect pad = InkBox(img, QRect(502, 87, 96, 22));
  EXPECT_GE(pad.left(), 505);
  EXPECT_GE(pad.top(), 90);
  EXPECT_LE(pad.right(), 505 + 80);
  const QRect counter = InkBox(img, QRect(346, 118, 150, 24));
  EXPECT_GE(counter.left(), 350);
  EXPECT_LE(counter.right(), 350 + 128);
  EXPECT_GE(counter.top(), 122);
  EXPECT_LE(counter.bottom(), 138);
}

TEST(MainWindow, MenuHoldsTheWholeTable) {
  Main m;
  const QList<QAction*> titles = m.w.menuBar()->actions();
  ASSERT_EQ(titles.size(), 3);
  EXPECT_EQ(titles[0]->text(), "ファイル(&F)");
  EXPECT_EQ(titles[1]->text(), "編集(&E)");
  EXPECT_EQ(titles[2]->text(), "ヘルプ(&H)");
  // Separators come out as "-", so one list comparison covers the order, the grouping and the
  // wording together. The tab inside an entry divides its text from the shortcut shown at the
  // right.
  auto texts = [](QMenu* menu) {
    QStringList t;
    for (QAction* a : menu->actions()) t << (a->isSeparator() ? QString("-") : a->text());
    return t;
  };
  EXPECT_EQ(texts(titles[0]->menu()), (QStringList{"新規作成(&N)\tCtrl+N",
                                                   "開く(&O)\tCtrl+O",
                                                   "MMLで上書き保存(&S)\tCtrl+S",
                                                   "MMLで新規保存(&A)\tCtrl+Shift+S",
                                                   "-",
                                                   "MIDIファイル作成",
                                                   "PDXﾒﾛﾃﾞｨｰﾌｧｲﾙ作成",
                                                   "きゃらﾒﾛﾃﾞｨｰﾌｧｲﾙ作成",
                                                   "623P用ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ作成",
                                                   "iﾒﾛﾃﾞｨｰﾌｧｲﾙ作成",
                                                   "MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ作成",
                                                   "J-SKYﾒﾛﾃﾞｨｰﾌｧｲﾙ作成",
                                                   "WAVで書き出し(&W)…",
                                                   "-",
                                                   "ファイル変換詳細設定(&S)",
                                                   "擬似和音化して読込む",
                                                   "-",
                                                   "ファイルプロパティ(&R)\tCtrl+P",
                                                   "-",
                                                   "繰り返し演奏(&L)",
                                                   "-",
                                                   "最近使ったファイル(&F)",
                                                   "-",
                                                   "終了(&X)\tCtrl+Q"}));
  EXPECT_EQ(texts(titles[1]->menu()),
            (QStringList{"元に戻す(&U)\tCtrl+Z", "やり直し(&R)\tCtrl+Y", "-", "切り取り(&T)\tCtrl+X",
                         "コピー(&C)\tCtrl+C", "貼り付け(&P)\tCtrl+V", "すべてを選択(&S)\tCtrl+A"}));
  EXPECT_EQ(texts(titles[2]->menu()), (QStringList{"目次(&C)\tF1", "-", "このプログラムについて(&A)"}));
  // Looking the ids up separately ties the table's command numbers to real menu items, which the
  // comparison of texts cannot do.
  for (int id : {1,   2,   3,   4,   5,   101, 105, 106, 107, 108, 109, 111, 116,
                 117, 121, 122, 123, 124, 125, 126, 130, 131, 132, 165, 170})
    EXPECT_NE(m.w.menu()->Item(id), nullptr) << id;
}

TEST(MainWindow, KeysWithNativeScanCodesPlayThePianoAndEditTheScore) {
  Main m;
  TapNativeKey(&m.w, kEvZ, Qt::Key_Z, "z");
  TapNativeKey(&m.w, kEvX, Qt::Key_X, "x");
  TapNativeKey(&m.w, kEvC, Qt::Key_C, "c");
  EXPECT_EQ(m.Pitches(), (std::vector<int>{84, 86, 88}));
  // Each tap is a press and a release, so each pitch is followed by a 0 that ends it.
  EXPECT_EQ(m.sounds, (std::vector<int>{84, 0, 86, 0, 88, 0}));
  EXPECT_EQ(m.w.noteCounterText(), "音符数   3/ 3   ");
  TapNativeKey(&m.w, kEvLeft, Qt::Key_Left);
  TapNativeKey(&m.w, kEvBackspace, Qt::Key_Backspace);
  // The caret stood at 3 after three notes. Left moves it to 2 and Backspace removes the entry
  // before it, pitch 86, which leaves the caret at 1. The tie typed next therefore lands between
  // 84 and 88.
  EXPECT_EQ(m.Pitches(), (std::vector<int>{84, 88}));
  EXPECT_EQ(m.score().CursorIndex, 1);
  TapNativeKey(&m.w, kEvRo, Qt::Key_Backslash, "\\");  // the ろ key: a tie
  EXPECT_EQ(m.Pitches(), (std::vector<int>{84, 1, 88}));
  TapNativeKey(&m.w, kEvHome, Qt::Key_Home);
  EXPECT_EQ(m.score().CursorIndex, 0);
  // The same keys without a native scan code, as the offscreen platform gives them.
  TapKey(&m.w, Qt::Key_End);
  TapKey(&m.w, Qt::Key_M, "m");
  TapKey(&m.w, Qt::Key_Space, " ");
  // End moves the caret behind the last entry, so M adds pitch 95 there and the space bar adds a
  // rest, 0.
  EXPECT_EQ(m.Pitches(), (std::vector<int>{84, 1, 88, 95, 0}));
}

TEST(MainWindow, AutoRepeatEntersNothingAndItsReleaseDoesNotStopTheSound) {
  Main m;
  SendNativeKey(&m.w, QEvent::KeyPress, kEvZ, Qt::Key_Z, "z");
  // A held key arrives here as pairs of release and press, both marked as auto-repeat. Treating
  // them as real would enter three more notes and cut the sound; only the unmarked release below
  // may add the final 0.
  for (int i = 0; i < 3; ++i) {
    SendNativeKey(&m.w, QEvent::KeyRelease, kEvZ, Qt::Key_Z, "z", true);
    SendNativeKey(&m.w, QEvent::KeyPress, kEvZ, Qt::Key_Z, "z", true);
  }
  EXPECT_EQ(m.Pitches(), std::vector<int>{84});
  EXPECT_EQ(m.sounds, std::vector<int>{84});
  SendNativeKey(&m.w, QEvent::KeyRelease, kEvZ, Qt::Key_Z, "z");
  EXPECT_EQ(m.sounds, (std::vector<int>{84, 0}));
}

TEST(MainWindow, CtrlKeysCutCopyPasteAndSelectAllThroughTheSystemClipboard) {
  Main m;
  for (auto [ev, key] : {std::pair{kEvZ, Qt::Key_Z}, {kEvX, Qt::Key_X}, {kEvC, Qt::Key_C}}) TapNativeKey(&m.w, ev, key);
  // The right Ctrl key has a scan code of its own, 97 against 29 for the left one, and must work
  // as a modifier just the same.
  SendNativeKey(&m.w, QEvent::KeyPress, kEvRightCtrl, Qt::Key_Control);
  TapNativeKey(&m.w, kEvA, Qt::Key_A);
  TapNativeKey(&m.w, kEvX, Qt::Key_X);  // cut: no note played
  EXPECT_TRUE(m.Pitches().empty());
  // The cut emptied the score but filled the clipboard. Pasting does not use it up: two pastes
  // give 2 x 3 = 6 entries and leave the caret behind the last one, at 6.
  TapNativeKey(&m.w, kEvV, Qt::Key_V);
  TapNativeKey(&m.w, kEvV, Qt::Key_V);
  SendNativeKey(&m.w, QEvent::KeyRelease, kEvRightCtrl, Qt::Key_Control);
  EXPECT_EQ(m.Pitches(), (std::vector<int>{84, 86, 88, 84, 86, 88}));
  EXPECT_EQ(m.score().CursorIndex, 6);
  // Beside the notes the editor can paste back, the clipboard carries readable text with the
  // tempo.
  const QString text = QApplication::clipboard()->text();
  EXPECT_TRUE(text.contains("T120")) << text.toStdString();
  EXPECT_TRUE(text.contains("e")) << text.toStdString();

  // The Edit menu's commands go to the score after the menu closes.
  m.w.Command(command::kSelectAll);
  // The command is deferred, so the selection is not there until the events have been processed.
  QApplication::processEvents();
  EXPECT_EQ(m.score().SelectionLength, 6);
}

TEST(MainWindow, APasteOfForeignClipboardContentIsIgnored) {
  Main m;
  // Text alone is not pasted, even when it reads like a tune; the editor wants its own data
  // format.
  QApplication::clipboard()->setText("T120 O5 c d e");
  m.w.Command(command::kPaste);
  QApplication::processEvents();
  EXPECT_TRUE(m.Pitches().empty());
  auto* data = new QMimeData;
  // The length 8 is passed explicitly because the data holds a zero byte, which would otherwise
  // end it early. An entry out of range is dropped by itself: the good one beside it is still
  // pasted.
  data->setData("application/x-pikola-notes", QByteArray("\x03\x00\x48\x05\xC8\x05\x4A\x0E", 8));
  // The clipboard takes ownership of the data object, so the test must not delete it.
  QApplication::clipboard()->setMimeData(data);
  m.w.Command(command::kPaste);
  QApplication::processEvents();
  EXPECT_EQ(m.Pitches(), std::vector<int>{72});  // pitch 200 and length code 14 are refused
}

TEST(MainWindow, CtrlPShowsTheFileProperties) {
  Main m;
  TapNativeKey(&m.w, kEvZ, Qt::Key_Z);
  SendNativeKey(&m.w, QEvent::KeyPress, kEvCtrl, Qt::Key_Control);
  TapNativeKey(&m.w, kEvP, Qt::Key_P);
  SendNativeKey(&m.w, QEvent::KeyRelease, kEvCtrl, Qt::Key_Control);
  QMessageBox* box = m.OpenBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), "ファイルプロパティ");
  // With a single note the lowest and the highest key are the same, 84. It also shows that P,
  // pressed with Ctrl down, entered no second note.
  EXPECT_EQ(box->text(), "\n[ｷｰ 84(2-ド)～84(2-ド)][音長 4音符×1]");
}

// Ctrl+N and Ctrl+S are New and the save, never the notes of N and S, also
// when Ctrl went down while playback had the piano disabled; F1 is help.
TEST(MainWindow, TheDesktopsKeysAreCommandsNeverNotes) {
  Main m;
  TapNativeKey(&m.w, kEvZ, Qt::Key_Z);
  m.w.Command(command::kPlay);
  // This makes sure that the Ctrl press below really arrives while the piano is disabled. Once
  // Stop has enabled it again, N and S must still count as pressed with Ctrl.
  ASSERT_FALSE(m.w.piano()->isEnabled());
  SendNativeKey(&m.w, QEvent::KeyPress, kEvCtrl, Qt::Key_Control);
  m.w.Command(command::kStop);
  ASSERT_TRUE(m.w.piano()->isEnabled());
  // The part is modified: New asks first.
  test_support::MessageBoxSeen question;
  // Cancelling keeps the modified part, which is why pitch 84 is still expected further down.
  test_support::WhenMessageBoxOpens(question, "キャンセル");
  TapNativeKey(&m.w, kEvN, Qt::Key_N, "n");
  QApplication::processEvents();
  EXPECT_EQ(question.text, "変更を保存しますか?");
  // There is no document: the save asks for a name.
  QString saveTitle;
  // The handler closes the dialog without a name, so nothing is saved. It writes to a local
  // through a reference, so it has to run before the test ends.
  test_support::WhenModalOpens([&saveTitle](QWidget* dialog) {
    saveTitle = dialog->windowTitle();
    dialog->close();
  });
  TapNativeKey(&m.w, kEvS, Qt::Key_S, "s");
  QApplication::processEvents();
  EXPECT_EQ(saveTitle, "PIKOLA [.mmlファイルを作成]");
  EXPECT_EQ(m.Pitches(), std::vector<int>{84});
  SendNativeKey(&m.w, QEvent::KeyRelease, kEvCtrl, Qt::Key_Control);
  TapNativeKey(&m.w, kEvN, Qt::Key_N, "n");  // without Ctrl a note again, where Play left the caret
  // The caret is in front of the first note, so the new pitch 93 comes before 84.
  EXPECT_EQ(m.Pitches(), (std::vector<int>{93, 84}));
  TapNativeKey(&m.w, kEvF1, Qt::Key_F1);
  QApplication::processEvents();
  bool helpShown = false;
  // Help is a window of its own, so it is looked for among the application's top-level widgets.
  for (QWidget* w : QApplication::topLevelWidgets())
    helpShown = helpShown || (w->isVisible() && w->windowTitle() == "PIKOLA ヘルプ");
  EXPECT_TRUE(helpShown);
}

TEST(MainWindow, LengthStripAndRadiosChooseTheEntryLength) {
  Main m;
  TapNativeKey(&m.w, kEvZ, Qt::Key_Z);
  for (int i = 0; i < 13; ++i) {
    // The click hits the last column of cell i and a row just below the radios, which end at 111.
    // For i = 0 that is x 39, with the next cell starting at 40; for i = 12 it is 459, the last
    // column of the strip.
    QTest::mouseClick(m.w.client(), Qt::LeftButton, {}, QPoint(5 + 35 * i + 34, 112));
    EXPECT_EQ(m.w.state().EntryLengthCode, i + 1);
    for (int j = 0; j < 13; ++j) EXPECT_EQ(m.w.lengthRadio(j)->isChecked(), i == j);
  }
  QTest::mouseClick(m.w.lengthRadio(6), Qt::LeftButton);
  EXPECT_EQ(m.w.state().EntryLengthCode, 7);
  EXPECT_TRUE(m.w.lengthRadio(6)->isChecked());
  TapNativeKey(&m.w, kEvX, Qt::Key_X);
  // The chosen length applies to notes entered from then on, so the second note has code 7.
  EXPECT_EQ(m.score().lengthCode(1), 7);
  // With a selection, choosing a length gives it to the selected notes.
  m.w.Command(command::kSelectAll);
  QApplication::processEvents();
  // The right button chooses a length too. An x of 10 falls in the first cell, 5 to 39, so both
  // selected notes get code 1.
  QTest::mouseClick(m.w.client(), Qt::RightButton, {}, QPoint(10, 100));
  EXPECT_EQ(m.score().lengthCode(0), 1);
  EXPECT_EQ(m.score().lengthCode(1), 1);
}

TEST(MainWindow, ToolButtons) {
  Main m;
  TapNativeKey(&m.w, kEvZ, Qt::Key_Z);
  QTest::mouseClick(m.w.button(command::kSharp), Qt::LeftButton);
  // With the caret behind the only note, sharp raises it from 84 to 85, and two flats then lower
  // it to 83.
  EXPECT_EQ(m.score().pitch(0), 85);
  QTest::mouseClick(m.w.button(command::kFlat), Qt::LeftButton);
  QTest::mouseClick(m.w.button(command::kFlat), Qt::LeftButton);
  EXPECT_EQ(m.score().pitch(0), 83);
  QTest::mouseClick(m.w.restButton(), Qt::LeftButton);
  QTest::mouseClick(m.w.tieButton(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(m.Pitches(), (std::vector<int>{83, 0, 1}));
  // The clicks must leave the focus on the window, or the next typed note would be lost.
  EXPECT_EQ(QApplication::focusWidget(), &m.w);
}

TEST(MainWindow, TempoSpinner) {
  Main m;
  ScrollCodeBar* spin = m.w.tempoSpinner();
  emit spin->scrolled(SB_LINEUP, 0);
  emit spin->scrolled(SB_LINEUP, 0);
  EXPECT_EQ(m.w.tempoField()->text(), "122");
  // One line down takes the tempo from 122 to 121. The page and end-of-scroll codes that follow
  // must change nothing.
  emit spin->scrolled(SB_LINEDOWN, 0);
  emit spin->scrolled(SB_PAGEDOWN, 0);
  emit spin->scrolled(SB_ENDSCROLL, 0);
  EXPECT_EQ(m.w.tempoField()->text(), "121");
  EXPECT_EQ(m.w.EditorTempo(), 121);
  // A press on the spinner's lower arrow, as the pointer gives it.
  QTest::mousePress(spin, Qt::LeftButton, {}, QPoint(10, 19));
  QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(10, 19));
  EXPECT_EQ(m.w.EditorTempo(), 120);
}

TEST(MainWindow, ClicksOnChildrenLeaveTheFocusWithTheMainWindow) {
  Main m;
  QTest::mouseClick(m.w.piano(), Qt::LeftButton, {}, QPoint(300, 70));
  QTest::mouseClick(m.w.score(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseClick(m.w.button(command::kStop), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), &m.w);
  // Only the click on the piano enters a note; those on the score and on the stop button add
  // nothing.
  EXPECT_EQ(m.score().count(), 1);
  // Tab does not move the focus to a child either.
  TapKey(&m.w, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), &m.w);
}

TEST(MainWindow, ACtrlReleasedWhileAMessageBoxHadTheKeysDoesNotStickAfterwards) {
  Main m;
  SendNativeKey(&m.w, QEvent::KeyPress, kEvCtrl, Qt::Key_Control);
  TapNativeKey(&m.w, kEvP, Qt::Key_P);
  QMessageBox* box = m.OpenBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowActive(box));
  box->close();  // Ctrl came up while the box had the keyboard
  m.w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m.w));
  // No release of Ctrl was ever sent to the main window. If it still believed the key to be down,
  // Z would be taken as a shortcut and no note would be entered.
  TapNativeKey(&m.w, kEvZ, Qt::Key_Z);
  EXPECT_EQ(m.Pitches(), std::vector<int>{84});
}

TEST(MainWindow, ADroppedFileOpensAndSavesOverAsMml) {
  test_support::TempDir dir;
  // The name has a Japanese character, a space and the extension .mmlc, so the drop tests the
  // encoding of the path and the save below tests the change of extension.
  const std::string demo = dir.Write("曲 demo.mmlc",
                                     test_support::ReadFile(std::string(TONBO_SOURCE_DIR) + "/examples/demo.mml"));
  Main m;
  TapNativeKey(&m.w, kEvZ, Qt::Key_Z);
  // The entered note is unsaved: the drop asks first, once the drop is over.
  test_support::MessageBoxSeen question;
  test_support::WhenMessageBoxOpens(question, "破棄");
  DropFile(&m.w, demo);
  // The question is asked after the drop event has returned, so the test has to keep the event
  // loop running until the document changes.
  EXPECT_TRUE(QTest::qWaitFor([&] { return m.w.state().DocumentPath == demo; }));
  EXPECT_EQ(question.text, "変更を保存しますか?");
  EXPECT_EQ(m.w.windowTitle(), "PIKOLA[曲 demo.mmlc]");
  EXPECT_EQ(m.w.state().DocumentPath, demo);
  EXPECT_EQ(m.w.tempoField()->text(), "132");
  EXPECT_GT(m.score().count(), 20);
  EXPECT_EQ(m.sounds.back(), 0);  // Stop ran first

  TapNativeKey(&m.w, kEvZ, Qt::Key_Z);
  const int count = m.score().count();
  // Saving over writes a .mml file beside the dropped .mmlc file and makes it the document; the
  // path and the title both follow.
  m.w.Command(command::kSaveOverAsMml);
  EXPECT_EQ(m.w.windowTitle(), "PIKOLA[曲 demo.mml]");
  EXPECT_EQ(m.w.state().DocumentPath, dir / "曲 demo.mml");
  ASSERT_TRUE(std::filesystem::exists(dir / "曲 demo.mml"));
  m.w.OpenIntoEditor(dir / "曲 demo.mml");
  // Reading the file back must give the same number of entries, with the note typed at the front
  // still first.
  EXPECT_EQ(m.score().count(), count);
  EXPECT_EQ(m.score().pitch(0), 84);
}

// A file manager gives a name that is not UTF-8 percent-encoded in the URI
// list; the file opens, and the title reads its CP932 name.
TEST(MainWindow, ADroppedFileWithACp932NameOpens) {
  test_support::TempDir dir;
  // These bytes are not valid UTF-8, so the path has to be handled as raw bytes and converted only
  // for display.
  const std::string name = Utf8ToCp932("とんぼ") + ".mml";
  const std::string path = dir.WriteText(name, "T120{L4 O7 cdef}");
  Main m;
  QMimeData data;
  // The slashes stay literal so that the result is still a path; bytes outside the plain
  // characters are written as percent codes. An entry in a URI list ends with CR LF.
  data.setData(QStringLiteral("text/uri-list"),
               "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n");
  // Qt delivers a drag enter before a drop, so the test sends both in that order. The part is
  // unmodified, so no question comes up and the file is open as soon as the drop event returns.
  QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&m.w, &enter);
  QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&m.w, &drop);
  EXPECT_EQ(m.w.state().DocumentPath, path);
  EXPECT_EQ(m.score().count(), 4);
  EXPECT_EQ(m.w.windowTitle(), "PIKOLA[とんぼ.mml]");
}

TEST(MainWindow, AnUnreadableFileIsReportedAndLeavesNoDocument) {
  test_support::TempDir dir;
  // A directory with a melody file's extension exists under that path but cannot be read as a
  // file, whatever the user's permissions are.
  std::filesystem::create_directory(dir / "folder.mld");
  Main m;
  DropFile(&m.w, dir / "folder.mld");
  EXPECT_EQ(m.w.state().DocumentPath, "");
  QMessageBox* box = m.OpenBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains(QString::fromStdString(dir / "folder.mld"))) << box->text().toStdString();
}

// A file that cannot be read leaves no document: the title is PIKOLA, as
// after New; one that is read names the document, from CP932 bytes too.
TEST(MainWindow, TheTitleNamesOnlyADocumentAndReadsCp932Names) {
  test_support::TempDir dir;
  std::filesystem::create_directory(dir / "folder.mld");
  const std::string sjis = dir.WriteText(Utf8ToCp932("とんぼ") + ".mml", "T120{L4 O7 cdef}");
  Main m;
  m.w.OpenIntoEditor(sjis);
  EXPECT_EQ(m.w.windowTitle(), "PIKOLA[とんぼ.mml]");
  // A good file was opened first so that there is a title and a path for the failed opening to
  // clear.
  m.w.OpenIntoEditor(dir / "folder.mld");
  EXPECT_EQ(m.w.windowTitle(), "PIKOLA");
  EXPECT_EQ(m.w.state().DocumentPath, "");
  EXPECT_TRUE(m.w.lastError().startsWith("ファイルを読み込めませんでした。")) << m.w.lastError().toStdString();
  EXPECT_TRUE(m.w.lastError().endsWith("理由: フォルダです")) << m.w.lastError().toStdString();
}

// What a file held beyond the part is told once, after opening, in a box
// of its own; a file the part holds whole opens without one.
TEST(MainWindow, OpeningTellsWhatThePartLeftOut) {
  test_support::TempDir dir;
  Main m;
  m.w.OpenIntoEditor(dir.WriteText("whole.mml", "T120{L4 O7 cdef}"));
  // The case without a notice comes first, since a box left open by the other file would hide a
  // mistake here.
  EXPECT_EQ(m.OpenBox(), nullptr);
  m.w.OpenIntoEditor(dir.WriteText("two.mml", "T120{L4 O7 cdef}{L4 O6 cegc}"));
  QMessageBox* box = m.OpenBox();
  ASSERT_NE(box, nullptr);
  test_support::SavePicture(*box, "open_notice");
  EXPECT_EQ(box->windowTitle(), "読み込みのお知らせ");
  EXPECT_EQ(box->text(), m.w.lastNotice());
  // The part holds the first track only; the second is named in the notice with its four notes.
  EXPECT_TRUE(box->text().contains("・2 トラック目（音符 4 個）")) << box->text().toStdString();
  EXPECT_EQ(m.w.windowTitle(), "PIKOLA[two.mml]");
}

// Each note typed into a full part beeps; the box says so once, and the
// key that sounded for it is let go.
TEST(MainWindow, NotesTypedIntoAFullPartBeepAndAreToldOnce) {
  Main m;
  editor_test::FillScore(m.score(), kPartCapacity);
  m.score().CursorIndex = 0;
  // Each of the three taps is refused, so the count stays at the capacity while the beeps reach 3.
  for (int i = 0; i < 3; ++i) TapNativeKey(&m.w, kEvZ, Qt::Key_Z);
  EXPECT_EQ(m.score().count(), kPartCapacity);
  EXPECT_EQ(m.w.beeps(), 3);
  QMessageBox* box = m.OpenBox();
  ASSERT_NE(box, nullptr);
  test_support::SavePicture(*box, "part_full_notice");
  EXPECT_EQ(box->windowTitle(), "編集のお知らせ");
  EXPECT_TRUE(box->text().startsWith("楽譜がいっぱいです。")) << box->text().toStdString();
  // This counts closed boxes that still exist as well as visible ones, so a second notice could
  // not slip by.
  EXPECT_EQ(m.w.findChildren<QMessageBox*>().size(), 1u);
  EXPECT_EQ(m.sounds.back(), 0);
  // The key sounds before the full part refuses its note. Both the last sound request and the
  // piano's own record must end at 0, or the note would go on sounding.
  EXPECT_EQ(m.w.piano()->keys().PianoSoundingPitch, 0);
}

TEST(MainWindow, ATranspositionStoppedAtTheTopIsToldOnce) {
  Main m;
  m.w.PianoKeyPlayed(120);
  for (int i = 0; i < 9; ++i) m.w.Command(command::kSharp);
  // Seven of the nine steps take the note from 120 to 127; the other two are held there. They
  // share one notice and, unlike a refused note, cause no beep.
  EXPECT_EQ(m.Pitches(), std::vector<int>{127});
  EXPECT_EQ(m.w.beeps(), 0);
  EXPECT_EQ(m.w.findChildren<QMessageBox*>().size(), 1u);
  EXPECT_TRUE(m.w.lastNotice().startsWith("一番高い音（127）より上に移調する音符は、127 にそろえました。"))
      << m.w.lastNotice().toStdString();
}

TEST(MainWindow, AMissingSoundDeviceIsSaidOnce) {
  Main m;
  m.w.SayNoSound();
  // The second report must not add another box.
  m.w.SayNoSound();
  EXPECT_EQ(m.w.findChildren<QMessageBox*>().size(), 1u);
  QMessageBox* box = m.OpenBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), "音のお知らせ");
  EXPECT_TRUE(box->text().startsWith("音を出すデバイスが使えないため、音は鳴りません。")) << box->text().toStdString();
}

TEST(MainWindow, NewKeepsTheLengthAndEmptiesTheRest) {
  Main m;
  // The third length gives code 3, which differs from the initial 5, so the check at the end shows
  // that New kept it.
  m.w.Command(command::kFirstLength + 2);
  TapNativeKey(&m.w, kEvZ, Qt::Key_Z);
  emit m.w.tempoSpinner()->scrolled(SB_LINEUP, 0);
  // The path and the title are set by hand, without a file on disk, only to give New something to
  // clear.
  m.w.state().DocumentPath = "/tmp/x.mml";
  m.w.setWindowTitle("PIKOLA[x.mml]");
  test_support::MessageBoxSeen question;
  test_support::WhenMessageBoxOpens(question, "破棄");  // the note and the tempo are unsaved
  m.w.Command(command::kNew);
  EXPECT_EQ(m.score().count(), 0);
  // The spinner had raised the tempo to 121, so reading 120 again shows that New reset it.
  EXPECT_EQ(m.w.tempoField()->text(), "120");
  EXPECT_EQ(m.w.windowTitle(), "PIKOLA");
  EXPECT_EQ(m.w.state().DocumentPath, "");
  EXPECT_EQ(m.w.state().EntryLengthCode, 3);
  EXPECT_EQ(m.w.noteCounterText(), "音符数   0/ 0   ");
}

}  // namespace
}  // namespace tonbo
