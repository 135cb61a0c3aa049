#pragma once
// The score's editing rules, free of any window system: the notes of the
// edited part, the caret (CursorIndex) with its signed SelectionLength, and
// the view arithmetic of a grid of 32 x 48 cells that flows like text.
//
// The selection is [cursor, cursor + length) when the length is positive
// and [cursor + length, cursor) when it is negative: the cursor is the
// anchor of a mouse selection and cursor + length its moving end.
//
// Every command says how the score must be redrawn; the window does the
// drawing. The editor also remembers the first note that changed since the
// last redraw, so that an incremental redraw knows where to start.

#include <climits>
#include <cstdint>
#include <memory>

#include "core/editor_part.h"
#include "editor/note_clipboard.h"

namespace tonbo {

enum class Redraw { None, Incremental, Full };

// Scroll bar requests, as the score's vertical scroll bar sends them.
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbTrack, Other };

inline constexpr int kCellWidth = 32;
inline constexpr int kCellHeight = 48;

class ScoreEditor {
 public:
  ScoreEditor();

  EditorPart& part() { return *part_; }
  const EditorPart& part() const { return *part_; }
  int count() const { return part_->PartNoteCount[0]; }
  int pitch(int i) const { return part_->EditorPitches[0][std::size_t(i)]; }
  int lengthCode(int i) const { return part_->EditorLengths[0][std::size_t(i)]; }

  int CursorIndex = 0;
  int SelectionLength = 0;
  int movingEnd() const { return CursorIndex + SelectionLength; }
  bool HasSelection() const { return SelectionLength != 0; }
  // The selected notes [first, last) whatever the sign of the length.
  int SelectionStart() const { return SelectionLength < 0 ? CursorIndex + SelectionLength : CursorIndex; }
  int SelectionEnd() const { return SelectionLength < 0 ? CursorIndex : CursorIndex + SelectionLength; }

  // View.
  int cellsPerRow() const { return cellsPerRow_; }
  int visibleRows() const { return visibleRows_; }
  int topRow() const { return topRow_; }
  // The scroll bar's range is 0..ScrollMaximum() (empty when below 1).
  int ScrollMaximum() const { return count() / cellsPerRow_ - visibleRows_ + 1; }
  // The client size in pixels: cells per row and visible rows.
  void Resize(int width, int height);
  // Sets the top row as the scroll bar would: within its range.
  void SetTopRow(int row);

  void SetClipboard(NoteClipboard* clipboard) { clipboard_ = clipboard; }

  // Key commands by scan code (the edit keys with the score's own Ctrl
  // flag, Backspace, Delete, the caret keys, 0xFF to follow the caret).
  Redraw KeyDown(int scanCode);
  void KeyUp(int scanCode);
  // The Edit menu's commands.
  Redraw Cut();
  Redraw Copy();
  Redraw Paste();
  Redraw SelectAll();
  // Clears the selection and brings the caret into view, a page at a time.
  Redraw ScoreFollow();

  Redraw ScoreInsertNote(int pitch, int lengthCode);
  Redraw ScoreTranspose(int semitones);
  Redraw ScoreApplyLength(int lengthCode);
  // Gives one note a length code from outside the edit commands (the play
  // pad's length for the note it sounded); the next refresh shows it.
  void SetLengthCode(int index, int lengthCode);

  // Mouse: a left-button press places the caret, a move while dragging
  // selects (beyond the top or bottom edge it scrolls), the release ends.
  Redraw MousePress(int x, int y);
  Redraw MouseMove(int x, int y);
  void MouseRelease() { dragging_ = false; }
  bool dragging() const { return dragging_; }

  Redraw Scroll(ScrollCode code, int thumbPosition = 0);

  // Replaces the notes (opening, New): caret, selection and view start over.
  void Clear();
  void ResetView();
  // Opening filled the part behind the editor's back.
  void MarkAllChanged() { MarkChanged(0); }

  // The first note that changed since the last call (INT_MAX when none).
  int TakeFirstChanged() {
    const int first = firstChanged_;
    firstChanged_ = INT_MAX;
    return first;
  }

 private:
  void MarkChanged(int index) {
    if (index < firstChanged_) firstChanged_ = index;
  }
  void Normalise();
  void Remove(int start, int n);
  void Backspace();
  void DeleteForward();
  bool DeleteSelectionOrNote(bool backward);
  Redraw MoveCaret(int scanCode);
  // The end of a key command: no selection, the caret in view.
  Redraw FinishKeyCommand(bool follow);
  // Brings a cell into view: its row becomes the top row when above the
  // view, the last visible row when below.
  void KeepInView(int index);
  int RowOf(int index) const { return index / cellsPerRow_; }

  std::unique_ptr<EditorPart> part_;
  NoteClipboard* clipboard_ = nullptr;
  int cellsPerRow_ = 1;
  int visibleRows_ = 0;
  int topRow_ = 0;
  bool dragging_ = false;
  bool ctrl_ = false;
  int firstChanged_ = 0;
};

}  // namespace tonbo
