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
//
// The part's limits are not passed silently: a note that cannot be entered
// because the part is full, and a transposition that stops notes at the
// lowest or highest pitch, are reported (TakeLimits) for the window to say.
//
// Every command that changes the notes is one step of the undo history
// (editor/edit_history.h): an entered note, a rest or a tie, Backspace,
// Delete, a cut, a paste, a transposition, an applied length, the length
// the play pad gives a note.

#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/editor_part.h"
#include "editor/edit_history.h"
#include "editor/note_clipboard.h"

namespace tonbo::pikola {

enum class Redraw { None, Incremental, Full };

// Scroll bar requests, as the score's vertical scroll bar sends them.
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbTrack, Other };

inline constexpr int kCellWidth = 32;
inline constexpr int kCellHeight = 48;

// The notes and the tempo as they stand: two equal versions are the same
// part, so a part is modified when its version is not the saved one.
struct PartVersion {
  uint64_t notes = 0;  // the history's state
  int tempo = 0;
  bool operator==(const PartVersion&) const = default;
};

// What the last commands could not do as asked, for the window to say:
// a beep for every command that left notes out, and a box once each time
// the part becomes full or a transposition reaches an edge.
struct EditLimits {
  int notesNotEntered = 0;  // commands whose notes did not all go in: the part is full
  bool sayFull = false;     // the part is full, not said since it last had room
  bool sayHighest = false;  // notes stopped at pitch 127, not said since a transposition went through
  bool sayLowest = false;   // the same at pitch 2
  bool Any() const { return notesNotEntered || sayFull || sayHighest || sayLowest; }
};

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
  // flag, and Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z with its Shift flag too;
  // Backspace, Delete, the caret keys, 0xFF to follow the caret).
  Redraw KeyDown(int scanCode);
  void KeyUp(int scanCode);
  // The Edit menu's commands.
  Redraw Cut();
  Redraw Copy();
  Redraw Paste();
  Redraw SelectAll();
  // Clears the selection and brings the caret into view, a page at a time.
  Redraw ScoreFollow();

  // What the commands since the last call could not do (EditLimits).
  EditLimits TakeLimits() { return std::exchange(limits_, {}); }

  Redraw ScoreInsertNote(int pitch, int lengthCode);
  Redraw ScoreTranspose(int semitones);
  Redraw ScoreApplyLength(int lengthCode);
  // Gives one note a length code from outside the edit commands (the play
  // pad's length for the note it sounded), as a step of its own; the next
  // refresh shows it.
  void SetLengthCode(int index, int lengthCode);

  // Undo gives back the notes, the caret and the selection as they were
  // before the last step; redo repeats the step undone last. Neither does
  // anything while the part plays or the pad is held (the play state is
  // not idle): the caret and the note under it are playback's then.
  Redraw Undo();
  Redraw Redo();
  bool CanUndo() const { return HistoryFree() && history_.CanUndo(); }
  bool CanRedo() const { return HistoryFree() && history_.CanRedo(); }
  // The editor state's PlayState, which undo and redo wait for.
  void WatchPlayState(const int* playState) { playState_ = playState; }
  const EditHistory& history() const { return history_; }
  // After New and opening: nothing to undo or redo, and nothing unsaved.
  void StartHistory();

  PartVersion Version() const { return {history_.State(), part_->EditorTempo}; }
  // The part as it stands was saved as the document.
  void MarkSaved() { saved_ = Version(); }
  bool Modified() const { return Version() != saved_; }
  bool ShiftDown() const { return shift_; }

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
  // Records the command it spans as one step, when the notes changed.
  class StepRecorder;

  void MarkChanged(int index) {
    if (index < firstChanged_) firstChanged_ = index;
  }
  void Normalise();
  void Remove(int start, int n);
  bool DeleteSelectionOrNote(bool backward);
  Redraw MoveCaret(int scanCode);
  // The end of a key command: no selection, the caret in view.
  Redraw FinishKeyCommand(bool follow);
  // Brings a cell into view: its row becomes the top row when above the
  // view, the last visible row when below.
  void KeepInView(int index);
  int RowOf(int index) const { return index / cellsPerRow_; }
  bool HistoryFree() const;
  // A command left notes out because the part is full.
  void PartWasFull();
  // The notes of the part as one list (into a buffer kept for it).
  void CopyNotes(std::vector<StoredNote>& into) const;
  // Replaces the `removed` notes at `start` by `notes`, then puts the caret
  // and the selection as `caret` says and brings the moving end into view.
  Redraw Restore(int start, std::size_t removed, std::span<const StoredNote> notes, Caret caret);

  std::unique_ptr<EditorPart> part_;
  NoteClipboard* clipboard_ = nullptr;
  int cellsPerRow_ = 1;
  int visibleRows_ = 0;
  int topRow_ = 0;
  bool dragging_ = false;
  bool ctrl_ = false;
  bool shift_ = false;
  int firstChanged_ = 0;
  EditHistory history_;
  PartVersion saved_;
  const int* playState_ = nullptr;
  EditLimits limits_;
  bool fullSaid_ = false;
  bool highestSaid_ = false;
  bool lowestSaid_ = false;
  // The notes before and after a command, for the step recorder to
  // compare; kept so that a command allocates nothing for them.
  std::vector<StoredNote> notesBefore_;
  std::vector<StoredNote> notesAfter_;
};

}  // namespace tonbo::pikola
