/*
 * Drives the score widget and its renderer and checks the pixels they produce, the selection, the
 * scroll bar and the counter signal. The widget tests set notes and caret directly on the editor,
 * call ScoreRefresh or send input, then compare regions of a grabbed picture measured in cells of
 * 32 by 48 pixels. The random test leaves the widget out: it feeds one ScoreEditor to a long-lived
 * ScoreRenderer and, after each step, to a fresh one, and expects equal images. Caret and
 * selection fields written directly show up only at the next refresh.
 */
#include "editor/score_window.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <random>

#include "core/scan_codes.h"
#include "editor/score_renderer.h"
#include "editor_fixtures.h"
#include "editor_qt_support.h"
#include "widgets/bitmaps.h"
#include "widgets/scroll_code_bar.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using namespace editor_test;

// Writes straight into part 0, past the editor's edit commands, which is why the count has to be
// set and everything marked as changed by hand at the end.
void SetNotes(ScoreEditor& e, const std::vector<std::pair<int, int>>& notes) {  // (pitch, code)
  for (std::size_t i = 0; i < notes.size(); ++i) {
    e.part().EditorPitches[0][i] = uint16_t(notes[i].first);
    e.part().EditorLengths[0][i] = uint16_t(notes[i].second);
  }
  e.part().PartNoteCount[0] = int(notes.size());
  e.MarkAllChanged();
}

// The base is constructed before the member w, so what WithApp sets up is in place before the
// widget is built.
struct Window : WithApp {
  explicit Window(int width = 336, int height = 200) {
    w.resize(width, height);
    w.show();
  }
  // Cropped to the cell area, so that cell i of the first row starts at x = 32 * i and the scroll
  // bar stays out of the comparisons.
  QImage Cells() { return Picture(&w).copy(QRect(QPoint(0, 0), w.cellArea())); }
  MLDTEXTWIN w;
};

TEST(ScoreWindow, ACellShowsItsSymbolDigitAndName) {
  Window win;
  SetNotes(win.w.editor(), {{85, 5}, {72, 1}, {59, 3}, {120, 3}, {0, 7}, {77, 8}});
  // The caret goes behind the sixth note, so its inverted strip falls at x = 192 and touches none
  // of the six cells compared below.
  win.w.editor().CursorIndex = 6;
  win.w.ScoreRefresh(true);
  const QImage cells = win.Cells();

  // The symbol, pixel for pixel at the cell's corner.
  const QImage symbol = NoteSymbolBitmap(5).convertToFormat(QImage::Format_RGB32);
  // Both sides are in RGB32 because QImage compares formats too; the size is asserted first as the
  // copies below are cut to 11 by 18.
  ASSERT_EQ(symbol.size(), QSize(11, 18));
  EXPECT_EQ(cells.copy(0, 0, 11, 18), symbol);
  EXPECT_EQ(cells.copy(32, 0, 11, 18), NoteSymbolBitmap(1).convertToFormat(QImage::Format_RGB32));

  // The octave digit at (16, 0), the name at (0, 20).
  const QRect digit = InkBox(cells, QRect(12, 0, 20, 19));
  // The search starts at x = 12, just right of the 11 pixel symbol, so its ink cannot be taken for
  // the digit's.
  EXPECT_GE(digit.left(), 16);
  EXPECT_LE(digit.right(), 24);
  EXPECT_LE(digit.bottom(), 16);
  const QRect name = InkBox(cells, QRect(0, 19, 32, 29));
  // The name may ink rows 20 to 36, 17 in all, which is the height used for the other names and
  // leaves rows 37 to 47 blank.
  EXPECT_GE(name.top(), 20);
  EXPECT_LE(name.bottom(), 36);
  EXPECT_GT(name.right(), 16);                                       // "ド#" is three half-widths wide
  EXPECT_LE(InkBox(cells, QRect(128, 19, 32, 29)).left(), 128 + 2);  // 休 from the cell's left edge
  EXPECT_LT(InkBox(cells, QRect(32, 19, 32, 29)).right(), 32 + 16);  // "ド" alone is two

  // Pitches 59 and 120: a name, no digit.
  EXPECT_FALSE(HasInk(cells, QRect(64 + 12, 0, 20, 19)));
  EXPECT_FALSE(HasInk(cells, QRect(96 + 12, 0, 20, 19)));
  EXPECT_TRUE(HasInk(cells, QRect(64, 20, 32, 17)));
  EXPECT_TRUE(HasInk(cells, QRect(96, 20, 32, 17)));
  // Nothing below the names, nothing past the last note.
  EXPECT_FALSE(HasInk(cells, QRect(0, 37, 192, 11)));
  // Six cells end at x = 192; two more pixels are skipped for the caret strip.
  EXPECT_FALSE(HasInk(cells, QRect(192 + 2, 0, cells.width() - 194, 48)));
  EXPECT_FALSE(HasInk(cells, QRect(0, 48, cells.width(), cells.height() - 48)));
}

TEST(ScoreWindow, CaretStripAndSelectionAreInversions) {
  Window win;
  // Twenty notes fill exactly two rows, so the caret behind the last one stands in the first cell
  // of the third row, at y = 96.
  FillScore(win.w.editor(), 20);  // 10 cells to a row
  ASSERT_EQ(win.w.editor().cellsPerRow(), 10);
  win.w.editor().CursorIndex = 20;
  win.w.ScoreRefresh(true);
  const QImage atEnd = win.Cells();
  // The caret at the end is a strip at the left of the cell after the last note.
  EXPECT_TRUE(InvertedExactly(atEnd.copy(), atEnd, {}));

  win.w.KeyDown(scan::kHome);
  const QImage atStart = win.Cells();
  // A caret move shows as two inversions: the old strip goes back to normal and the new one at
  // cell 0 appears.
  EXPECT_TRUE(InvertedExactly(atEnd, atStart, {QRect(0, 96, 2, 48), QRect(0, 0, 2, 48)}));

  win.w.editor().CursorIndex = 12;
  // A negative length reaches back from the caret: 12 - 3 = 9, so cell 9 ends the first row at x =
  // 288 and cells 10 and 11 open the second. The expected list has no strip at cell 12, because a
  // selection is shown without one.
  win.w.editor().SelectionLength = -3;  // cells 9, 10, 11
  win.w.ScoreRefresh(false);
  const QImage selected = win.Cells();
  EXPECT_TRUE(InvertedExactly(atEnd, selected, {QRect(0, 96, 2, 48), QRect(288, 0, 32, 48), QRect(0, 48, 64, 48)}));
}

TEST(ScoreWindow, MouseDragSelectsAndTheScrollBarMovesTheView) {
  Window win(336, 100);  // 10 cells, 2 rows
  FillScore(win.w.editor(), 100);
  win.w.ScoreRefresh(true);
  // x = 101 lies in column 3 and y = 60 in the second row, so the press lands on note 13. The move
  // ends in column 7, note 17; the caret stays at 13 and the selection is 17 - 13 = 4.
  QTest::mousePress(&win.w, Qt::LeftButton, {}, QPoint(5 + 32 * 3, 60));
  // A move has no button of its own, so the held left button is given in the buttons argument
  // instead.
  QMouseEvent move(QEvent::MouseMove, QPointF(5 + 32 * 7, 70), win.w.mapToGlobal(QPointF(5 + 32 * 7, 70)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&win.w, &move);
  QTest::mouseRelease(&win.w, Qt::LeftButton, {}, QPoint(5 + 32 * 7, 70));
  EXPECT_EQ(win.w.editor().CursorIndex, 13);
  EXPECT_EQ(win.w.editor().SelectionLength, 4);

  ScrollCodeBar* bar = win.w.scrollBar();
  // The notes take 10 rows and the caret behind the last one needs an eleventh; with 2 rows
  // visible the last top row is 11 - 2 = 9.
  EXPECT_EQ(bar->maximum(), 100 / 10 - 2 + 1);
  // A page is the two visible rows, while a thumb position is taken as the top row itself. The end
  // of scrolling must leave the view where it is, although it carries position 0.
  emit bar->scrolled(SB_PAGEDOWN, 0);
  EXPECT_EQ(win.w.editor().topRow(), 2);
  EXPECT_EQ(bar->value(), 2);
  emit bar->scrolled(SB_THUMBTRACK, 6);
  EXPECT_EQ(win.w.editor().topRow(), 6);
  emit bar->scrolled(SB_ENDSCROLL, 0);
  EXPECT_EQ(win.w.editor().topRow(), 6);
}

TEST(ScoreWindow, NoteCounterAfterEveryRefresh) {
  Window win;
  FillScore(win.w.editor(), 7);
  std::vector<std::pair<int, int>> counts;
  // Connected after the window is shown and filled, so only the two refreshes below are recorded.
  QObject::connect(&win.w, &MLDTEXTWIN::NoteCounter, [&](int m, int n) { counts.emplace_back(m, n); });
  win.w.editor().CursorIndex = 5;
  // The first number counts up to the start of the selection, 5 - 2 = 3, not up to the caret.
  win.w.editor().SelectionLength = -2;
  win.w.ScoreRefresh(false);
  win.w.KeyDown(scan::kEnd);
  EXPECT_EQ(counts, (std::vector<std::pair<int, int>>{{3, 7}, {7, 7}}));
}

// After any sequence of edits, caret moves, drags, scrolls and resizes, the
// picture kept up incrementally is the one a full redraw gives.
void IncrementalEqualsFull(qreal dpr, unsigned seed, int steps) {
  App();
  std::mt19937 rng(seed);
  // Gives 0 to n - 1, and 0 when n is 0 or less, as can happen with a window of no height.
  auto pick = [&](int n) { return int(rng() % unsigned(std::max(n, 1))); };
  ScoreEditor e;
  FakeNoteClipboard clipboard;
  e.SetClipboard(&clipboard);
  QSize size(336, 250);
  e.Resize(size.width(), size.height());
  FillScore(e, 60);
  ScoreRenderer incremental;
  // The first refresh must be full, as there is no earlier picture to build on.
  incremental.Refresh(e, size, dpr, true);
  const int keys[] = {scan::kLeft, scan::kRight,     scan::kUp,     scan::kDown,       scan::kHome,
                      scan::kEnd,  scan::kBackspace, scan::kDelete, scan::kScoreFollow};
  for (int step = 0; step < steps; ++step) {
    Redraw r = Redraw::None;
    std::string what;
    // Insertions and keys have two cases each and so come up twice as often as the other actions.
    switch (pick(12)) {
      case 0:
      case 1:
        what = "insert";
        r = e.ScoreInsertNote(pick(128), 1 + pick(13));
        break;
      case 2:
      case 3: {
        const int key = keys[pick(9)];
        what = "key " + std::to_string(key);
        r = e.KeyDown(key);
        break;
      }
      case 4: {
        what = "drag";
        const int k = e.cellsPerRow();
        // Reaches up to 40 pixels beyond the last column, so presses beside the cells are covered
        // too.
        e.MousePress(pick(32 * k + 40), pick(std::max(1, size.height())));
        // Leads to one more refresh after the button is released, on top of those made during the
        // drag.
        r = Redraw::Incremental;
        incremental.Refresh(e, size, dpr, false);
        for (int i = 0, n = 1 + pick(4); i < n; ++i) {
          // The pointer also leaves the cells on all four sides, up to 40 pixels sideways and 100
          // up or down.
          if (e.MouseMove(pick(32 * k + 80) - 40, pick(size.height() + 200) - 100) != Redraw::None)
            incremental.Refresh(e, size, dpr, false);
        }
        e.MouseRelease();
        break;
      }
      case 5: {
        what = "scroll";
        const ScrollCode codes[] = {ScrollCode::LineUp, ScrollCode::LineDown, ScrollCode::PageUp, ScrollCode::PageDown,
                                    ScrollCode::ThumbTrack};
        // Positions up to two past the maximum are asked for, so the editor has to limit them.
        r = e.Scroll(codes[pick(5)], pick(e.ScrollMaximum() + 3));
        break;
      }
      case 6:
        what = "resize";
        // Widths run from 10 to 509 and heights from 0 to 399, so a window may be smaller than a
        // single cell.
        size = QSize(pick(500) + 10, pick(400));
        e.Resize(size.width(), size.height());
        r = Redraw::Full;
        break;
      case 7: {
        const int c = pick(4);
        what = "edit " + std::to_string(c);
        // Paste takes whatever an earlier cut or copy of the same run left on the clipboard.
        r = c == 0 ? e.Cut() : c == 1 ? e.Copy() : c == 2 ? e.Paste() : e.SelectAll();
        break;
      }
      case 8:
        what = "transpose";
        r = e.ScoreTranspose(pick(25) - 12);
        break;
      case 9:
        what = "length";
        r = e.ScoreApplyLength(1 + pick(13));
        break;
      case 10:
        what = "playback step";
        // Moves the caret by writing the fields, as a player would, and stops at the end of the
        // notes.
        e.CursorIndex = std::min(e.count(), e.CursorIndex + 1);
        e.SelectionLength = 0;
        r = pick(2) ? e.ScoreFollow() : Redraw::Incremental;
        break;
      case 11:
        what = "many notes";
        // The results of up to 299 insertions are dropped, so a single incremental refresh has to
        // catch up with all of them.
        for (int i = 0, n = pick(300); i < n; ++i) e.ScoreInsertNote(60 + pick(60), 1 + pick(13));
        r = Redraw::Incremental;
        break;
    }
    // The editor's answer is tested along with the renderer: if it says None although the picture
    // should change, the kept image goes stale and the comparison fails.
    if (r != Redraw::None) incremental.Refresh(e, size, dpr, r == Redraw::Full);
    // Built anew each step, so the reference can carry nothing over from earlier drawing.
    ScoreRenderer reference;
    reference.Refresh(e, size, dpr, true);
    ASSERT_EQ(incremental.image(), reference.image()) << "seed " << seed << " step " << step << " " << what;
  }
}

TEST(ScoreWindow, IncrementalRefreshEqualsFullRedraw) {
  for (unsigned seed = 1; seed <= 6; ++seed) IncrementalEqualsFull(1.0, seed, 250);
}

// At a ratio of 2 the image has twice the pixels each way, so partial redraws must also hit the
// right device pixels.
TEST(ScoreWindow, IncrementalRefreshEqualsFullRedrawOnAHighDpiScreen) { IncrementalEqualsFull(2.0, 99, 150); }

}  // namespace
}  // namespace tonbo
