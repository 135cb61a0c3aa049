/*
 * Drives a ScoreEditor directly with scan codes, pixel positions and scroll codes, without a
 * window, and checks the notes, the caret, the selection, the top row and the Redraw each action
 * returns. A selection is CursorIndex plus a signed SelectionLength: the caret is the fixed end
 * and the sum is the moving end, so a negative length reaches backward. Tests that check
 * independent cases build a fresh Score for each one, while the scrolling, full-part and
 * transposition sequences run on a single editor, where each step starts from what the previous
 * one left and the order matters.
 */
#include "editor/score_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/scan_codes.h"
#include "editor_fixtures.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using editor_test::FakeNoteClipboard;
using editor_test::FillScore;
using editor_test::Joined;
using editor_test::Pitches;
using editor_test::Range;

// A score of n numbered notes in a window of 10 cells by 4 rows.
struct Score {
  // The default size gives the grid that the expected numbers rest on: 320 / 32 = 10 cells to a
  // row and 192 / 48 = 4 visible rows. Note i gets pitch 60 + i % 60, and the first notes get
  // length code i + 1, so note 3 is pitch 63 with code 4.
  explicit Score(int n, int width = 320, int height = 192) {
    FillScore(editor, n);
    editor.SetClipboard(&clipboard);
    editor.Resize(width, height);
  }
  // Turns cell numbers into pixels 5 in from a cell's corner, relative to the top row. The row is
  // read again for the move, in case the press scrolled. Drag(10, 4) leaves the caret at 10 and
  // the selection at -6.
  void Drag(int fromCell, int toCell) {
    const int k = editor.cellsPerRow();
    editor.MousePress(32 * (fromCell % k) + 5, 48 * (fromCell / k - editor.topRow()) + 5);
    editor.MouseMove(32 * (toCell % k) + 5, 48 * (toCell / k - editor.topRow()) + 5);
    editor.MouseRelease();
  }
  // The editor keeps Ctrl as state between its KeyDown and KeyUp, so Ctrl must be released here,
  // or the test's next plain key would count as a Ctrl combination.
  void CtrlKey(int scanCode) {
    editor.KeyDown(scan::kCtrl);
    editor.KeyDown(scanCode);
    editor.KeyUp(scan::kCtrl);
  }
  ScoreEditor editor;
  FakeNoteClipboard clipboard;
};

// The moving end is 10 - 6 = 4, so Left gives 3, Right 5 and Down 14. Up from 4 has no row to go
// to, and the caret then stays at its own index 10, not at 4, though the selection is still
// dropped.
TEST(ScoreEditor, DragBackwardGivesNegativeSelectionAndCaretKeysLeaveFromItsMovingEnd) {
  struct Case {
    int key;
    int cursor;
  } cases[] = {{scan::kLeft, 3}, {scan::kRight, 5}, {scan::kUp, 10}, {scan::kDown, 14}};  // Up fails: the caret stays
  for (const Case& c : cases) {
    Score s(30);
    s.Drag(10, 4);
    EXPECT_EQ(s.editor.CursorIndex, 10);
    EXPECT_EQ(s.editor.SelectionLength, -6);
    s.editor.KeyDown(c.key);
    EXPECT_EQ(s.editor.CursorIndex, c.cursor) << c.key;
    EXPECT_EQ(s.editor.SelectionLength, 0);
  }
}

// Position 25, after the last note, is a valid caret place. Down from 22 would be 32 and is held
// to 25, while Up from 9 has no row above and stays. Home and End go to the ends of the part, not
// of the row. Incremental is returned even when the caret does not move.
TEST(ScoreEditor, CaretMoves) {
  // 25 notes, 10 to a row: the last row holds 20..24.
  struct Case {
    int cursor;
    int key;
    int expected;
  } cases[] = {
      {0, scan::kLeft, 0},  {5, scan::kLeft, 4},   {25, scan::kRight, 25}, {24, scan::kRight, 25}, {9, scan::kUp, 9},
      {10, scan::kUp, 0},   {14, scan::kDown, 24}, {15, scan::kDown, 25},  {22, scan::kDown, 25},  {0, scan::kHome, 0},
      {17, scan::kHome, 0}, {3, scan::kEnd, 25},   {25, scan::kEnd, 25},
  };
  for (const Case& c : cases) {
    Score s(25);
    s.editor.CursorIndex = c.cursor;
    EXPECT_EQ(s.editor.KeyDown(c.key), Redraw::Incremental);
    EXPECT_EQ(s.editor.CursorIndex, c.expected) << "from " << c.cursor << " key " << c.key;
  }
}

TEST(ScoreEditor, BackspaceAndDelete) {
  // With a selection both keys do the same: they remove it and put the caret at its lower end,
  // whichever way it was made. Caret 5 with length -3 covers notes 2 to 4, so the caret ends at 2.
  // Only without a selection do the part's ends matter, and there nothing is redrawn.
  struct Case {
    const char* name;
    int cursor, selection, key;
    std::vector<int> notes;
    int newCursor;
    Redraw redraw;
  } cases[] = {
      {"backspace at the start", 0, 0, scan::kBackspace, Range(0, 6), 0, Redraw::None},
      {"delete at the end", 6, 0, scan::kDelete, Range(0, 6), 6, Redraw::None},
      {"backspace", 3, 0, scan::kBackspace, Joined(Range(0, 2), Range(3, 6)), 2, Redraw::Incremental},
      {"delete", 3, 0, scan::kDelete, Joined(Range(0, 3), Range(4, 6)), 3, Redraw::Incremental},
      {"backspace on a selection", 1, 3, scan::kBackspace, Joined(Range(0, 1), Range(4, 6)), 1, Redraw::Incremental},
      {"delete on a selection", 1, 3, scan::kDelete, Joined(Range(0, 1), Range(4, 6)), 1, Redraw::Incremental},
      {"backspace on a backward selection", 5, -3, scan::kBackspace, Joined(Range(0, 2), Range(5, 6)), 2,
       Redraw::Incremental},
      {"delete on a backward selection at the end", 6, -2, scan::kDelete, Range(0, 4), 4, Redraw::Incremental},
      {"backspace on a selection from the start", 0, 2, scan::kBackspace, Range(2, 6), 0, Redraw::Incremental},
  };
  for (const Case& c : cases) {
    Score s(6);
    s.editor.CursorIndex = c.cursor;
    s.editor.SelectionLength = c.selection;
    EXPECT_EQ(s.editor.KeyDown(c.key), c.redraw) << c.name;
    EXPECT_EQ(Pitches(s.editor), c.notes) << c.name;
    EXPECT_EQ(s.editor.CursorIndex, c.newCursor) << c.name;
    EXPECT_EQ(s.editor.SelectionLength, 0) << c.name;
  }
}

TEST(ScoreEditor, RemovedNotesLeaveZerosBehindTheCount) {
  Score s(6);
  s.editor.CursorIndex = 1;
  s.editor.SelectionLength = 2;
  s.editor.KeyDown(scan::kDelete);
  // Six notes less two leave four, so index 4 is the first slot behind the count; it held a note
  // before the delete and must be cleared, not left stale.
  EXPECT_EQ(s.editor.count(), 4);
  EXPECT_EQ(s.editor.pitch(4), 0);
  EXPECT_EQ(s.editor.lengthCode(4), 0);
}

TEST(ScoreEditor, CopyKeepsTheSelectionCutRemovesItPasteReplacesOne) {
  Score s(10);
  s.Drag(6, 3);  // notes 3, 4, 5
  s.CtrlKey(scan::kC);
  EXPECT_EQ(s.editor.SelectionStart(), 3);
  EXPECT_EQ(s.editor.SelectionEnd(), 6);
  ASSERT_TRUE(s.clipboard.block);
  // The block starts with the note count in two bytes, low byte first, followed by a pitch byte
  // and a length code byte for each note.
  EXPECT_EQ(*s.clipboard.block, (std::vector<uint8_t>{3, 0, 63, 4, 64, 5, 65, 6}));

  // Works without a new drag only because the copy kept the selection.
  s.CtrlKey(scan::kX);
  EXPECT_EQ(Pitches(s.editor), Joined(Range(0, 3), Range(6, 10)));
  EXPECT_EQ(s.editor.CursorIndex, 3);
  EXPECT_EQ(s.editor.SelectionLength, 0);

  // The cut left 60, 61, 62, 66 and so on; the paste puts 63, 64, 65 in place of 60 and 61, and
  // the caret goes behind the last pasted note. The length code 4 at index 0 shows that lengths
  // travel with the pitches.
  s.Drag(0, 2);  // notes 0, 1 replaced by 3, 4, 5
  s.CtrlKey(scan::kV);
  EXPECT_EQ(Pitches(s.editor), Joined(Joined(Range(3, 6), Range(2, 3)), Range(6, 10)));
  EXPECT_EQ(s.editor.CursorIndex, 3);
  EXPECT_EQ(s.editor.SelectionLength, 0);
  EXPECT_EQ(s.editor.lengthCode(0), 4);
}

TEST(ScoreEditor, EditKeysNeedCtrlAndCutOrCopyWithoutSelectionDoNothing) {
  Score s(10);
  s.Drag(1, 4);
  s.editor.KeyDown(scan::kX);
  s.editor.KeyDown(scan::kC);
  EXPECT_FALSE(s.clipboard.block);
  EXPECT_EQ(s.editor.count(), 10);
  s.editor.SelectionLength = 0;
  EXPECT_EQ(s.editor.Cut(), Redraw::None);
  EXPECT_EQ(s.editor.Copy(), Redraw::None);
  EXPECT_FALSE(s.clipboard.block);
  EXPECT_EQ(s.editor.count(), 10);
}

TEST(ScoreEditor, PasteWithoutNotesOnTheClipboardKeepsTheSelection) {
  Score s(10);
  s.Drag(2, 5);
  // The clipboard is looked at before the selection is removed, so a paste that has nothing to
  // give costs no notes.
  EXPECT_EQ(s.editor.Paste(), Redraw::None);
  EXPECT_EQ(s.editor.count(), 10);
  EXPECT_EQ(s.editor.SelectionLength, 3);
}

TEST(ScoreEditor, PasteRoomRule) {
  struct Case {
    // Room is 2048 less the count before the selection is removed. With 2046 notes and 3 selected,
    // the room is 2, so 2 of the 5 notes go in and 2046 - 3 + 2 = 2045 remain. With no room at all
    // the selection is still removed: 2048 - 10 = 2038.
    int count, selection, inserted, finalCount;
  } cases[] = {
      {2046, 0, 2, 2048}, {2048, 10, 0, 2038},
      {2048, 0, 0, 2048}, {2046, 3, 2, 2045},  // room is counted before the selection goes
      {2043, 0, 5, 2048},
  };
  for (const Case& c : cases) {
    Score s(c.count);
    // Pitch 1 does not occur among the filled notes, which run from 60 to 119, so a pasted note
    // can't be mistaken for one of them.
    s.clipboard.block = BuildNoteBlock(std::vector<NotePair>(5, NotePair{1, 7}));
    s.editor.CursorIndex = 100;
    s.editor.SelectionLength = c.selection;
    s.editor.Paste();
    EXPECT_EQ(s.editor.count(), c.finalCount) << c.count << " " << c.selection;
    EXPECT_EQ(s.editor.CursorIndex, 100 + c.inserted) << c.count << " " << c.selection;
    for (int i = 0; i < c.inserted; ++i) EXPECT_EQ(s.editor.pitch(100 + i), 1);
    // The note behind the pasted ones must be the first one after the old selection. For 3
    // selected and 2 inserted, index 102 holds old note 103, pitch 60 + 43 = 103.
    EXPECT_EQ(s.editor.pitch(100 + c.inserted), 60 + (100 + c.selection) % 60);
  }
}

TEST(ScoreEditor, PasteTakesOnlyValidPairsAndNoMoreThanTheBlockHolds) {
  struct Case {
    const char* name;
    // The smaller of the stated count and the complete pairs held sets how many pairs are read, so
    // the lone 72 in the first case is ignored. An invalid pair is skipped without ending the
    // paste: 127 is taken after two bad pitches.
    std::vector<uint8_t> block;
    std::vector<int> pasted;
  } cases[] = {
      {"count beyond the pairs held", {9, 0, 70, 5, 71, 6, 72}, {70, 71}},
      {"count below the pairs held", {1, 0, 70, 5, 71, 6}, {70}},
      {"pitch byte 128 and more", {3, 0, 128, 5, 255, 5, 127, 5}, {127}},
      {"length code outside 1..13", {4, 0, 70, 0, 71, 14, 72, 13, 73, 0xFF}, {72}},
      {"a block too short for a count", {7}, {}},
      {"an empty block", {}, {}},
  };
  for (const Case& c : cases) {
    Score s(0);
    s.clipboard.block = c.block;
    s.editor.Paste();
    EXPECT_EQ(Pitches(s.editor), c.pasted) << c.name;
    for (int i = 0; i < s.editor.count(); ++i) {
      EXPECT_GE(s.editor.lengthCode(i), 1);
      EXPECT_LE(s.editor.lengthCode(i), 13);
    }
  }
}

TEST(ScoreEditor, PasteOverABackwardSelectionOfTheSameSizeStillRedraws) {
  Score s(10);
  s.clipboard.block = BuildNoteBlock(std::vector<NotePair>(3, NotePair{0, 5}));
  // Notes 3 to 5 give way to three others and the caret ends at 3 + 3 = 6, where it began. Neither
  // count nor caret changes, so comparing those alone would miss the redraw.
  s.editor.CursorIndex = 6;
  s.editor.SelectionLength = -3;
  EXPECT_EQ(s.editor.Paste(), Redraw::Incremental);
  EXPECT_EQ(Pitches(s.editor), Joined(Joined(Range(0, 3), {0, 0, 0}), Range(6, 10)));
  EXPECT_LE(s.editor.TakeFirstChanged(), 3);
}

TEST(ScoreEditor, SelectAll) {
  Score s(70);  // 7 rows of 10, 4 visible
  s.editor.CursorIndex = 12;
  s.CtrlKey(scan::kA);
  EXPECT_EQ(s.editor.CursorIndex, 0);
  EXPECT_EQ(s.editor.SelectionLength, 70);
  EXPECT_EQ(s.editor.topRow(), 4);  // the moving end's row (7) is the last visible row
}

TEST(ScoreEditor, InsertReplacesTheSelectionAndIsDroppedWhenFull) {
  Score s(5);
  s.editor.CursorIndex = 4;
  s.editor.SelectionLength = -2;
  s.editor.ScoreInsertNote(90, 3);
  EXPECT_EQ(Pitches(s.editor), Joined(Joined(Range(0, 2), {90}), Range(4, 5)));
  EXPECT_EQ(s.editor.lengthCode(2), 3);
  EXPECT_EQ(s.editor.CursorIndex, 3);

  // An insert into a full part drops the selection but keeps its notes, unlike a paste, which
  // removes them even when nothing fits.
  Score full(kPartCapacity);
  full.editor.CursorIndex = 7;
  full.editor.SelectionLength = 2;
  EXPECT_EQ(full.editor.ScoreInsertNote(90, 3), Redraw::Incremental);
  EXPECT_EQ(full.editor.count(), kPartCapacity);
  EXPECT_EQ(full.editor.pitch(7), 67);
  EXPECT_EQ(full.editor.SelectionLength, 0);
}

TEST(ScoreEditor, TransposeLimits) {
  struct Case {
    // Moved pitches are held to 2..127, so 10 - 12 becomes 2, not -2. Pitches 0 and 1 are left as
    // they are in either direction.
    int pitch, semitones, expected;
  } cases[] = {{126, 12, 127}, {10, -12, 2}, {0, 12, 0}, {1, -12, 1}, {60, 12, 72}, {2, -1, 2}, {127, 1, 127}};
  for (const Case& c : cases) {
    ScoreEditor e;
    // Writes the part's arrays directly, so the count must be set too, or the transposition would
    // find no note.
    e.part().EditorPitches[0][0] = uint16_t(c.pitch);
    e.part().PartNoteCount[0] = 1;
    EXPECT_EQ(e.ScoreTranspose(c.semitones), Redraw::Full);
    EXPECT_EQ(e.pitch(0), c.expected) << c.pitch << " " << c.semitones;
  }
}

// Each command that leaves notes out of a full part is told (a beep); the
// box comes once, and again only after the part had room.
TEST(ScoreEditor, AFullPartIsToldOnceUntilItHasRoomAgain) {
  Score s(kPartCapacity);
  s.clipboard.block = BuildNoteBlock(std::vector<NotePair>(5, NotePair{70, 5}));
  struct Step {
    const char* name;
    std::function<void(ScoreEditor&)> act;
    // Counts commands, not notes: a paste that leaves out all five notes gives 1, and so does the
    // last one, where three fit and two don't.
    int notEntered;
    bool sayFull;
  } steps[] = {
      {"a note into the full part", [](ScoreEditor& e) { e.ScoreInsertNote(90, 5); }, 1, true},
      {"another", [](ScoreEditor& e) { e.ScoreInsertNote(91, 5); }, 1, false},
      {"a paste", [](ScoreEditor& e) { e.Paste(); }, 1, false},
      {"room for one", [](ScoreEditor& e) { e.KeyDown(scan::kBackspace); }, 0, false},
      {"the one that fits", [](ScoreEditor& e) { e.ScoreInsertNote(92, 5); }, 0, false},
      {"full again", [](ScoreEditor& e) { e.ScoreInsertNote(93, 5); }, 1, true},
      {"room for three",
       [](ScoreEditor& e) {
         e.CursorIndex = 0;
         e.SelectionLength = 3;
         e.KeyDown(scan::kDelete);
       },
       0, false},
      {"a paste of five", [](ScoreEditor& e) { e.Paste(); }, 1, true},
  };
  s.editor.CursorIndex = 100;
  for (const Step& step : steps) {
    step.act(s.editor);
    // Taking the limits also clears them, so each step sees only its own; the check after the loop
    // relies on this.
    const EditLimits l = s.editor.TakeLimits();
    EXPECT_EQ(l.notesNotEntered, step.notEntered) << step.name;
    EXPECT_EQ(l.sayFull, step.sayFull) << step.name;
    EXPECT_FALSE(l.sayHighest || l.sayLowest) << step.name;
  }
  EXPECT_EQ(s.editor.count(), kPartCapacity);
  EXPECT_FALSE(s.editor.TakeLimits().Any());
}

// A transposition that stops notes at 127 or 2 is told once per edge,
// again after a transposition that stopped none there.
TEST(ScoreEditor, ATranspositionReachingAnEdgeIsToldOncePerEdge) {
  ScoreEditor e;
  const int pitches[] = {120, 60, 0, 8};
  for (int i = 0; i < 4; ++i) e.part().EditorPitches[0][std::size_t(i)] = uint16_t(pitches[i]);
  e.part().PartNoteCount[0] = 4;
  struct Step {
    // Each step works on the pitches the last one left. First 120 + 12 = 132 is stopped at 127 and
    // told. The step of -1 stops nothing, which lets the later +12 tell it again. At -48, 44 would
    // become -4 and is stopped at 2, the first time at the low edge.
    int semitones;
    bool highest, lowest;
    std::vector<int> after;
  } steps[] = {
      {12, true, false, {127, 72, 0, 20}},  {12, false, false, {127, 84, 0, 32}},  // at the edge still: said already
      {-1, false, false, {126, 83, 0, 31}}, {1, false, false, {127, 84, 0, 32}},   // reaches 127 without going past it
      {12, true, false, {127, 96, 0, 44}},  {-48, false, true, {79, 48, 0, 2}},   {-12, false, false, {67, 36, 0, 2}},
  };
  for (const Step& step : steps) {
    e.ScoreTranspose(step.semitones);
    const EditLimits l = e.TakeLimits();
    EXPECT_EQ(l.sayHighest, step.highest) << step.semitones;
    EXPECT_EQ(l.sayLowest, step.lowest) << step.semitones;
    EXPECT_EQ(l.notesNotEntered, 0);
    EXPECT_EQ(Pitches(e), step.after) << step.semitones;
  }
}

TEST(ScoreEditor, TransposeAndApplyLengthActOnTheSelectionOnly) {
  Score s(6);
  s.editor.CursorIndex = 4;
  s.editor.SelectionLength = -2;
  // Caret 4 with length -2 means notes 2 and 3. The selection outlives the transposition, since
  // the length is applied to the same two notes next.
  s.editor.ScoreTranspose(1);
  EXPECT_EQ(Pitches(s.editor), (std::vector<int>{60, 61, 63, 64, 64, 65}));
  EXPECT_EQ(s.editor.ScoreApplyLength(9), Redraw::Full);
  EXPECT_EQ(s.editor.lengthCode(1), 2);
  EXPECT_EQ(s.editor.lengthCode(2), 9);
  EXPECT_EQ(s.editor.lengthCode(3), 9);
  EXPECT_EQ(s.editor.lengthCode(4), 5);

  // Without a selection the two commands differ: transposing takes the whole part, wherever the
  // caret is, while applying a length changes nothing.
  s.editor.SelectionLength = 0;
  s.editor.ScoreTranspose(-1);  // the whole part
  EXPECT_EQ(Pitches(s.editor), (std::vector<int>{59, 60, 62, 63, 63, 64}));
  EXPECT_EQ(s.editor.ScoreApplyLength(1), Redraw::None);
  EXPECT_EQ(s.editor.lengthCode(0), 1);
  EXPECT_EQ(s.editor.lengthCode(5), 6);
}

TEST(ScoreEditor, MousePressPlacesTheCaret) {
  struct Case {
    // Cells are 32 by 48 pixels: (40, 100) is column 1 of row 2, so 21. An x past the row counts
    // as column 10, not 12 for 400, and row 3 would give 30, which is held to the end, 25.
    int x, y, cursor;
  } cases[] = {
      {0, 0, 0},   {31, 47, 0},   {32, 0, 1},           {319, 0, 9}, {400, 0, 10},  // x beyond the row: the next cell
      {0, 48, 10}, {40, 100, 21}, {0, 48 * 3 + 10, 25},                             // below the last note: the end
  };
  for (const Case& c : cases) {
    Score s(25);
    s.editor.MousePress(c.x, c.y);
    EXPECT_EQ(s.editor.CursorIndex, c.cursor) << c.x << "," << c.y;
    EXPECT_TRUE(s.editor.dragging());
  }
}

TEST(ScoreEditor, DragBeyondTheEdgesScrollsAndKeepsTheMovingEndWithinThePart) {
  Score s(100);  // 10 rows, 4 visible
  s.editor.MousePress(5, 5);
  // How far below the pointer is makes no difference: the target is top row + 4 + 1. From top row
  // 0 that is row 5, note 50, and the view scrolls until row 5 is its last; from top row 2 it is
  // row 7, note 70.
  EXPECT_EQ(s.editor.MouseMove(5, 500), Redraw::Incremental);  // below: the second row under the view
  EXPECT_EQ(s.editor.SelectionLength, 50);
  EXPECT_EQ(s.editor.topRow(), 2);
  EXPECT_EQ(s.editor.MouseMove(5, 500), Redraw::Incremental);
  EXPECT_EQ(s.editor.SelectionLength, 70);
  EXPECT_EQ(s.editor.topRow(), 4);
  for (int i = 0; i < 5; ++i) s.editor.MouseMove(5, 500);
  EXPECT_EQ(s.editor.SelectionLength, 100);  // clipped at the end of the part
  EXPECT_EQ(s.editor.MouseMove(5, 1000), Redraw::None);
  EXPECT_EQ(s.editor.MouseMove(-50, -10), Redraw::Incremental);  // above: the row before the top
  EXPECT_EQ(s.editor.movingEnd(), 10 * (s.editor.topRow()));
  s.editor.MouseRelease();
  EXPECT_EQ(s.editor.MouseMove(5, 5), Redraw::None);
}

TEST(ScoreEditor, ScrollWithinItsRange) {
  // The end position 100 needs a row of its own, so there are 11 rows, and 11 - 4 = 7 is the last
  // top row. A page is the 4 visible rows; from 5 it would reach 9 and stops at 7.
  Score s(100);  // rows 0..10 with the end; range 0..7
  EXPECT_EQ(s.editor.ScrollMaximum(), 7);
  struct Case {
    ScrollCode code;
    int thumb, top;
  } cases[] = {{ScrollCode::LineDown, 0, 1}, {ScrollCode::PageDown, 0, 5},   {ScrollCode::PageDown, 0, 7},
               {ScrollCode::LineDown, 0, 7}, {ScrollCode::LineUp, 0, 6},     {ScrollCode::PageUp, 0, 2},
               {ScrollCode::PageUp, 0, 0},   {ScrollCode::ThumbTrack, 5, 5}, {ScrollCode::ThumbTrack, 50, 7},
               {ScrollCode::Other, 0, 7}};
  for (const Case& c : cases) {
    s.editor.Scroll(c.code, c.thumb);
    EXPECT_EQ(s.editor.topRow(), c.top);
  }
}

TEST(ScoreEditor, CaretKeysKeepTheCaretInViewAndFollowJumpsAPage) {
  Score s(100);
  s.editor.CursorIndex = 39;
  s.editor.KeyDown(scan::kRight);  // row 4, just below the view: it becomes the last row
  EXPECT_EQ(s.editor.topRow(), 1);
  s.editor.KeyDown(scan::kHome);
  EXPECT_EQ(s.editor.topRow(), 0);
  // Setting the index does not scroll by itself, so the view is still at row 0 when ScoreFollow
  // runs.
  s.editor.CursorIndex = 40;
  s.editor.ScoreFollow();  // during playback: the caret's row becomes the top row
  EXPECT_EQ(s.editor.topRow(), 4);
  s.editor.CursorIndex = 95;
  s.editor.ScoreFollow();  // but never beyond the scroll range
  EXPECT_EQ(s.editor.topRow(), 7);
}

TEST(ScoreEditor, NarrowWindowPutsEveryNoteOnItsOwnRow) {
  // 20 / 32 is 0, but a row never has fewer than one cell, so Down moves by one note. The visible
  // rows have no such minimum: 40 / 48 gives 0.
  Score s(5, 20, 480);
  EXPECT_EQ(s.editor.cellsPerRow(), 1);
  EXPECT_EQ(s.editor.visibleRows(), 10);
  s.editor.CursorIndex = 1;
  s.editor.KeyDown(scan::kDown);
  EXPECT_EQ(s.editor.CursorIndex, 2);
  Score low(5, 320, 40);
  EXPECT_EQ(low.editor.visibleRows(), 0);
}

}  // namespace
}  // namespace tonbo
