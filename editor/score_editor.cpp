/*
 * Turns keys, mouse events, scrolling and note commands into changes of one part's notes, caret,
 * selection and top row, and answers most of them with how much to redraw. The notes are two
 * parallel arrays, pitch and length code, in use up to a shared count, so an edit moves both
 * arrays and the count together. The selection is a signed length from the caret; edits first make
 * it positive with Normalise and leave by a step that clamps the top row again. A StepRecorder
 * around an edit compares the notes before and after and puts the difference into the history,
 * which Undo and Redo play back through Restore.
 */
#include "editor/score_editor.h"

#include <algorithm>
#include <vector>

#include "core/scan_codes.h"
#include "editor/editor_state.h"

namespace tonbo::pikola {

// Scope guard that makes one history step of whatever happens to the notes during its lifetime.
// Both copies live in buffers of the editor, so two recorders must not overlap: an inner one would
// overwrite the outer one's copy of the notes. This is why Cut can call Copy and
// DeleteSelectionOrNote, neither of which makes a recorder.
class ScoreEditor::StepRecorder {
 public:
  // The caret is taken before Normalise can turn it round, so undoing brings back a backward
  // selection as it was.
  explicit StepRecorder(ScoreEditor& editor) : editor_(editor), caret_{editor.CursorIndex, editor.SelectionLength} {
    editor_.CopyNotes(editor_.notesBefore_);
  }
  // Runs after the return expression of the edit, so the caret stored for Redo is the one
  // FinishKeyCommand left. An early return passes here too; nothing is recorded when StepBetween
  // gives no step.
  ~StepRecorder() {
    editor_.CopyNotes(editor_.notesAfter_);
    const Caret now{editor_.CursorIndex, editor_.SelectionLength};
    if (auto step = StepBetween(editor_.notesBefore_, editor_.notesAfter_, caret_, now))
      editor_.history_.Record(std::move(*step));
  }
  StepRecorder(const StepRecorder&) = delete;
  StepRecorder& operator=(const StepRecorder&) = delete;

 private:
  ScoreEditor& editor_;
  Caret caret_;
};

// Room for a full part is reserved once, so the copies taken around each edit need no new
// allocation.
ScoreEditor::ScoreEditor() : part_(std::make_unique<EditorPart>()) {
  notesBefore_.reserve(kPartCapacity);
  notesAfter_.reserve(kPartCapacity);
  MarkSaved();
}

void ScoreEditor::CopyNotes(std::vector<StoredNote>& into) const {
  into.resize(std::size_t(count()));
  for (int i = 0; i < count(); ++i) into[std::size_t(i)] = {uint16_t(pitch(i)), uint16_t(lengthCode(i))};
}

// With no play state attached the editor counts as idle.
bool ScoreEditor::HistoryFree() const { return !playState_ || *playState_ == kIdle; }

// Counts refused entries, not lost notes: a paste cut short adds 1 however many notes it drops.
// The message is asked for at the first refusal and again only after an insert or paste has found
// room and cleared fullSaid_.
void ScoreEditor::PartWasFull() {
  ++limits_.notesNotEntered;
  if (!fullSaid_) limits_.sayFull = true;
  fullSaid_ = true;
}

void ScoreEditor::StartHistory() {
  history_.Clear();
  MarkSaved();
}

// Puts the step's old notes in place of its new ones. Restore makes no StepRecorder, so undoing
// does not itself become a step.
Redraw ScoreEditor::Undo() {
  if (!CanUndo()) return Redraw::None;
  const EditStep& step = history_.Undo();
  return Restore(step.start, step.after.size(), step.before, step.caretBefore);
}

Redraw ScoreEditor::Redo() {
  if (!CanRedo()) return Redraw::None;
  const EditStep& step = history_.Redo();
  return Restore(step.start, step.before.size(), step.after, step.caretAfter);
}

// Replaces `removed` notes at `start` by `notes`. With 10 notes, start 4, 3 removed and 1 put in,
// the tail 7..9 moves to 5..7, the count becomes 8 and slots 8 and 9 are zeroed.
Redraw ScoreEditor::Restore(int start, std::size_t removed, std::span<const StoredNote> notes, Caret caret) {
  const int total = count();
  const int n = int(notes.size());
  const int newTotal = total - int(removed) + n;
  auto& pitches = part_->EditorPitches[0];
  auto& lengths = part_->EditorLengths[0];
  // A step that does not fit the present notes leaves them alone; the caret is still set, within
  // range.
  if (start + int(removed) <= total && newTotal <= kPartCapacity) {
    const int tail = start + int(removed);
    // A growing part shifts its tail to the right over itself, so it is copied from the back; a
    // shrinking one is copied from the front.
    if (n > int(removed)) {
      std::copy_backward(pitches.begin() + tail, pitches.begin() + total, pitches.begin() + newTotal);
      std::copy_backward(lengths.begin() + tail, lengths.begin() + total, lengths.begin() + newTotal);
    } else {
      std::copy(pitches.begin() + tail, pitches.begin() + total, pitches.begin() + start + n);
      std::copy(lengths.begin() + tail, lengths.begin() + total, lengths.begin() + start + n);
      // Removed notes leave zeros behind the count, as Backspace leaves them.
      std::fill(pitches.begin() + newTotal, pitches.begin() + total, 0);
      std::fill(lengths.begin() + newTotal, lengths.begin() + total, 0);
    }
    for (int i = 0; i < n; ++i) {
      pitches[std::size_t(start + i)] = notes[std::size_t(i)].pitch;
      lengths[std::size_t(start + i)] = notes[std::size_t(i)].lengthCode;
    }
    part_->PartNoteCount[0] = newTotal;
    MarkChanged(start);
  }
  // The selection is clamped against the caret just set: with 10 notes and the caret at 8, it may
  // run from -8 to 2.
  CursorIndex = std::clamp(caret.cursor, 0, count());
  SelectionLength = std::clamp(caret.selection, -CursorIndex, count() - CursorIndex);
  SetTopRow(topRow_);
  KeepInView(movingEnd());
  return Redraw::Full;
}

// A row holds at least one cell even in a narrower window, while the visible rows may be 0. A new
// row width can move notes to other rows, so the change is marked from the first note.
void ScoreEditor::Resize(int width, int height) {
  cellsPerRow_ = width >= kCellWidth ? width / kCellWidth : 1;
  visibleRows_ = height >= kCellHeight ? height / kCellHeight : 0;
  SetTopRow(topRow_);
  MarkChanged(0);
}

// The inner maximum keeps the upper bound from falling below 0, which std::clamp does not allow.
void ScoreEditor::SetTopRow(int row) { topRow_ = std::clamp(row, 0, std::max(0, ScrollMaximum())); }

// The count is what empties the part; slots after the first keep their old values behind it.
void ScoreEditor::Clear() {
  part_->PartNoteCount[0] = 0;
  part_->EditorPitches[0][0] = 0;
  part_->EditorLengths[0][0] = 0;
  ResetView();
}

void ScoreEditor::ResetView() {
  CursorIndex = 0;
  SelectionLength = 0;
  topRow_ = 0;
  MarkChanged(0);
}

// Makes the caret the start of the selection: caret 7 with length -3 becomes caret 4 with length
// 3, the same notes. Remove needs this form.
void ScoreEditor::Normalise() {
  if (SelectionLength < 0) {
    CursorIndex += SelectionLength;
    SelectionLength = -SelectionLength;
  }
}

// Needs start + n within the count. Removing 2 notes at 3 from 10 moves 5..9 to 3..7 and zeroes
// slots 8 and 9.
void ScoreEditor::Remove(int start, int n) {
  auto& pitches = part_->EditorPitches[0];
  auto& lengths = part_->EditorLengths[0];
  const int total = count();
  std::copy(pitches.begin() + start + n, pitches.begin() + total, pitches.begin() + start);
  std::copy(lengths.begin() + start + n, lengths.begin() + total, lengths.begin() + start);
  std::fill(pitches.begin() + total - n, pitches.begin() + total, 0);
  std::fill(lengths.begin() + total - n, lengths.begin() + total, 0);
  part_->PartNoteCount[0] = total - n;
  MarkChanged(start);
}

// Ctrl and Shift are remembered from their own key events, so KeyUp must be called as well or
// later letters would still act as commands.
Redraw ScoreEditor::KeyDown(int scanCode) {
  switch (scanCode) {
    case scan::kCtrl: ctrl_ = true; return Redraw::None;
    case scan::kA: return ctrl_ ? SelectAll() : Redraw::None;
    case scan::kX: return ctrl_ ? Cut() : Redraw::None;
    case scan::kC: return ctrl_ ? Copy() : Redraw::None;
    case scan::kV: return ctrl_ ? Paste() : Redraw::None;
    case scan::kZ:
      if (!ctrl_) return Redraw::None;
      return shift_ ? Redo() : Undo();
    case scan::kY: return ctrl_ ? Redo() : Redraw::None;
    case scan::kLeftShift:
    case scan::kRightShift: shift_ = true; return Redraw::None;
    case scan::kBackspace:
    case scan::kDelete: {
      const StepRecorder step(*this);
      if (!DeleteSelectionOrNote(scanCode == scan::kBackspace)) return Redraw::None;
      return FinishKeyCommand(false);
    }
    case scan::kLeft:
    case scan::kRight:
    case scan::kUp:
    case scan::kDown:
    case scan::kHome:
    case scan::kEnd: return MoveCaret(scanCode);
    case scan::kScoreFollow: return ScoreFollow();
    default: return Redraw::None;
  }
}

void ScoreEditor::KeyUp(int scanCode) {
  if (scanCode == scan::kCtrl) ctrl_ = false;
  if (scanCode == scan::kLeftShift || scanCode == scan::kRightShift) shift_ = false;
}

// A backward selection is tested separately because its ends can defeat the plain tests: dragged
// back to index 0 its moving end is 0, and begun behind the last note its caret equals the count.
// Both still hold notes to delete.
bool ScoreEditor::DeleteSelectionOrNote(bool backward) {
  const bool acts = backward ? (movingEnd() > 0 || SelectionLength < 0)
                             : (CursorIndex < count() || SelectionLength < 0);
  if (!acts) return false;
  Normalise();
  if (SelectionLength > 0) {
    Remove(CursorIndex, SelectionLength);
  } else if (backward) {
    Remove(CursorIndex - 1, 1);
    --CursorIndex;
  } else {
    Remove(CursorIndex, 1);
  }
  SelectionLength = 0;
  return true;
}

// The arrows start from the moving end of the selection, not from the caret. With 10 cells a row
// and 25 notes, Down from 12 goes to 22, but from 18 there is no full row left and it goes to 25.
Redraw ScoreEditor::MoveCaret(int scanCode) {
  const int m = movingEnd();
  const int k = cellsPerRow_;
  const int n = count();
  switch (scanCode) {
    case scan::kLeft:
      if (m > 0) CursorIndex = m - 1;
      break;
    case scan::kRight:
      if (m < n) CursorIndex = m + 1;
      break;
    case scan::kUp:
      if (m >= k) CursorIndex = m - k;
      break;
    case scan::kDown: CursorIndex = m <= n - k ? m + k : n; break;
    case scan::kHome:
      if (CursorIndex > 0) CursorIndex = 0;
      break;
    case scan::kEnd:
      if (CursorIndex < n) CursorIndex = n;
      break;
  }
  return FinishKeyCommand(false);
}

// Drops the selection and brings the caret into view. With 4 visible rows and the caret below them
// on row 6, `follow` makes 6 the top row, a page turn, while otherwise the top row becomes 3 and
// the caret's row is the last one shown.
Redraw ScoreEditor::FinishKeyCommand(bool follow) {
  SelectionLength = 0;
  // The edit may have changed the number of rows, so the old top row is brought into range before
  // the caret is compared with it.
  SetTopRow(topRow_);
  const int k = cellsPerRow_;
  const int row = RowOf(CursorIndex);
  if (CursorIndex < topRow_ * k) {
    SetTopRow(row);
  } else if (CursorIndex >= (topRow_ + visibleRows_) * k) {
    SetTopRow(follow ? row : row - visibleRows_ + 1);
  }
  return Redraw::Incremental;
}

// Scrolls as little as needed and, unlike FinishKeyCommand, keeps the selection.
void ScoreEditor::KeepInView(int index) {
  const int k = cellsPerRow_;
  const int row = RowOf(index);
  if (index < topRow_ * k) {
    SetTopRow(row);
  } else if (index >= (topRow_ + visibleRows_) * k) {
    SetTopRow(row - visibleRows_ + 1);
  }
}

Redraw ScoreEditor::ScoreFollow() { return FinishKeyCommand(true); }

Redraw ScoreEditor::SelectAll() {
  CursorIndex = 0;
  SelectionLength = count();
  KeepInView(movingEnd());
  return Redraw::Incremental;
}

// Leaves the caret at the start of the selection, which stays selected. The clipboard gets the
// notes twice, as a block that Paste can parse and as MML text.
Redraw ScoreEditor::Copy() {
  if (!HasSelection()) return Redraw::None;
  Normalise();
  std::vector<NotePair> notes;
  notes.reserve(std::size_t(SelectionLength));
  for (int i = CursorIndex; i < CursorIndex + SelectionLength; ++i) notes.push_back({pitch(i), lengthCode(i)});
  if (clipboard_) clipboard_->PutNotes(BuildNoteBlock(notes), NotesAsMmlText(notes, part_->EditorTempo));
  return Redraw::None;
}

Redraw ScoreEditor::Cut() {
  const StepRecorder step(*this);
  if (!HasSelection()) return Redraw::None;
  Copy();
  if (!DeleteSelectionOrNote(true)) return Redraw::None;
  return FinishKeyCommand(false);
}

// The removal of the selection and the insertion share one recorder, so a single Undo reverts
// both.
Redraw ScoreEditor::Paste() {
  const StepRecorder step(*this);
  if (!clipboard_) return Redraw::None;
  const auto block = clipboard_->GetNotes();
  if (!block) return Redraw::None;
  const std::vector<NotePair> notes = ParseNoteBlock(*block);
  const int countBefore = count();
  Normalise();
  const int removed = SelectionLength;
  if (removed > 0) Remove(CursorIndex, removed);
  SelectionLength = 0;
  // The room is reckoned on the count before the selection went, so a paste
  // that replaces a selection in a full part inserts nothing.
  int n = int(notes.size());
  // Cleared before the room is checked, so a paste that overfills a part which still had room is
  // reported anew. With 3 places free, 5 pasted notes become 3.
  if (countBefore < kPartCapacity) fullSaid_ = false;
  if (countBefore + n > kPartCapacity) {
    n = kPartCapacity - countBefore;
    PartWasFull();
  }
  auto& pitches = part_->EditorPitches[0];
  auto& lengths = part_->EditorLengths[0];
  const int total = count();
  std::copy_backward(pitches.begin() + CursorIndex, pitches.begin() + total, pitches.begin() + total + n);
  std::copy_backward(lengths.begin() + CursorIndex, lengths.begin() + total, lengths.begin() + total + n);
  for (int i = 0; i < n; ++i) {
    pitches[std::size_t(CursorIndex + i)] = uint16_t(notes[std::size_t(i)].pitch);
    lengths[std::size_t(CursorIndex + i)] = uint16_t(notes[std::size_t(i)].lengthCode);
  }
  part_->PartNoteCount[0] = total + n;
  if (n > 0) MarkChanged(CursorIndex);
  CursorIndex += n;
  // When only the selection went, the score has still changed and must be redrawn.
  if (removed == 0 && n == 0) return Redraw::None;
  return FinishKeyCommand(false);
}

// Fullness is tested before the selection is removed, so in a full part the selected notes stay
// and nothing is entered, though ScoreFollow still drops the selection.
Redraw ScoreEditor::ScoreInsertNote(int notePitch, int code) {
  const StepRecorder step(*this);
  if (count() >= kPartCapacity) {
    PartWasFull();
  } else {
    fullSaid_ = false;
    Normalise();
    if (SelectionLength > 0) Remove(CursorIndex, SelectionLength);
    SelectionLength = 0;
    auto& pitches = part_->EditorPitches[0];
    auto& lengths = part_->EditorLengths[0];
    const int total = count();
    std::copy_backward(pitches.begin() + CursorIndex, pitches.begin() + total, pitches.begin() + total + 1);
    std::copy_backward(lengths.begin() + CursorIndex, lengths.begin() + total, lengths.begin() + total + 1);
    pitches[std::size_t(CursorIndex)] = uint16_t(notePitch);
    lengths[std::size_t(CursorIndex)] = uint16_t(code);
    MarkChanged(CursorIndex);
    ++CursorIndex;
    part_->PartNoteCount[0] = total + 1;
  }
  return ScoreFollow();
}

// Works on the selection, or on the whole part without one. Rests and ties, below 2, are skipped.
// Clamping loses the distance: 125 raised by 5 becomes 127, and lowering it by 5 again gives 122.
Redraw ScoreEditor::ScoreTranspose(int semitones) {
  const StepRecorder step(*this);
  const int first = HasSelection() ? SelectionStart() : 0;
  const int last = HasSelection() ? SelectionEnd() : count();
  auto& pitches = part_->EditorPitches[0];
  bool highest = false, lowest = false;
  for (int i = first; i < last; ++i) {
    const int p = pitches[std::size_t(i)];
    if (p < 2) continue;
    highest = highest || p + semitones > 127;
    lowest = lowest || p + semitones < 2;
    pitches[std::size_t(i)] = uint16_t(std::clamp(p + semitones, 2, 127));
  }
  // A limit is announced when the previous transposition did not hit it; one that stays clear of
  // it arms the message again.
  limits_.sayHighest = limits_.sayHighest || (highest && !highestSaid_);
  limits_.sayLowest = limits_.sayLowest || (lowest && !lowestSaid_);
  highestSaid_ = highest;
  lowestSaid_ = lowest;
  MarkChanged(first);
  return Redraw::Full;
}

Redraw ScoreEditor::ScoreApplyLength(int code) {
  const StepRecorder step(*this);
  if (!HasSelection()) return Redraw::None;
  for (int i = SelectionStart(); i < SelectionEnd(); ++i) part_->EditorLengths[0][std::size_t(i)] = uint16_t(code);
  MarkChanged(SelectionStart());
  return Redraw::Full;
}

// Leaves caret, selection and view alone, and ignores an index outside the part.
void ScoreEditor::SetLengthCode(int index, int code) {
  const StepRecorder step(*this);
  if (index < 0 || index >= count()) return;
  part_->EditorLengths[0][std::size_t(index)] = uint16_t(code);
  MarkChanged(index);
}

Redraw ScoreEditor::MousePress(int x, int y) {
  dragging_ = true;
  const int k = cellsPerRow_;
  // The right edge itself is allowed and gives column k, the place before the next row's first
  // note.
  x = std::clamp(x, 0, kCellWidth * k);
  y = std::max(y, 0);
  CursorIndex = std::min(k * (y / kCellHeight + topRow_) + x / kCellWidth, count());
  SelectionLength = 0;
  KeepInView(CursorIndex);
  return Redraw::Incremental;
}

// The caret stays as the anchor and the signed length follows the mouse, negative when dragged
// back before it.
Redraw ScoreEditor::MouseMove(int x, int y) {
  if (!dragging_) return Redraw::None;
  const int k = cellsPerRow_;
  x = std::clamp(x, 0, kCellWidth * k);
  // Beyond the top or bottom edge the target is a row outside the view, so
  // dragging there scrolls.
  if (y < 0) {
    // A whole cell height, because integer division would turn a smaller negative y into row 0 of
    // the view.
    y = -kCellHeight;
  } else if (y > kCellHeight * visibleRows_) {
    y = kCellHeight * (visibleRows_ + 1);
  }
  const int target = k * (y / kCellHeight + topRow_) + x / kCellWidth;
  // The target may lie before the first note or behind the last; the clamp keeps the moving end
  // within 0 and the count.
  const int length = std::clamp(target - CursorIndex, -CursorIndex, count() - CursorIndex);
  if (length == SelectionLength) return Redraw::None;
  SelectionLength = length;
  KeepInView(movingEnd());
  return Redraw::Incremental;
}

// Moves the view without the caret or selection. SetTopRow limits the result, so the cases need no
// range checks.
Redraw ScoreEditor::Scroll(ScrollCode code, int thumbPosition) {
  switch (code) {
    case ScrollCode::LineUp: SetTopRow(topRow_ - 1); break;
    case ScrollCode::LineDown: SetTopRow(topRow_ + 1); break;
    case ScrollCode::PageUp: SetTopRow(topRow_ - visibleRows_); break;
    case ScrollCode::PageDown: SetTopRow(topRow_ + visibleRows_); break;
    case ScrollCode::ThumbTrack: SetTopRow(thumbPosition); break;
    case ScrollCode::Other: return Redraw::None;
  }
  return Redraw::Incremental;
}

}  // namespace tonbo::pikola
