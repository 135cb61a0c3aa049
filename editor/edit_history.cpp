/*
 * Keeps undo steps as a list with a mark between the done and the undone ones. StepBetween reduces
 * a change to the notes that differ; Record adds it at the mark, and Undo and Redo move the mark
 * and hand back the step for the caller to apply.
 */
#include "editor/edit_history.h"

#include <algorithm>

namespace tonbo::pikola {

std::optional<EditStep> StepBetween(std::span<const StoredNote> before, std::span<const StoredNote> after,
                                    Caret caretBefore, Caret caretAfter) {
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t head = 0;
  while (head < shorter && before[head] == after[head]) ++head;
  if (head == before.size() && head == after.size()) return std::nullopt;
  // The common end may not reach into the common beginning. Going from A A to A A A, head is 2 and
  // tail must stay 0, which gives one note inserted at 2; without the bound the ranges would
  // cross.
  std::size_t tail = 0;
  while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
  EditStep step;
  step.start = int(head);
  step.before.assign(before.begin() + std::ptrdiff_t(head), before.end() - std::ptrdiff_t(tail));
  step.after.assign(after.begin() + std::ptrdiff_t(head), after.end() - std::ptrdiff_t(tail));
  step.caretBefore = caretBefore;
  step.caretAfter = caretAfter;
  return step;
}

void EditHistory::Record(EditStep step) {
  while (steps_.size() > done_) {
    storedNotes_ -= NotesOf(steps_.back());
    steps_.pop_back();
  }
  step.serial = ++lastSerial_;
  storedNotes_ += NotesOf(step);
  steps_.push_back(std::move(step));
  ++done_;
  if (steps_.size() > kMaxSteps) {
    // With every kept step undone, the part stands as the dropped step left it, so State() has to
    // give that step's serial.
    base_ = steps_.front().serial;
    storedNotes_ -= NotesOf(steps_.front());
    steps_.pop_front();
    --done_;
  }
}

// The reference points into the history: the step counts as undone from here on, and the next
// Record drops it.
const EditStep& EditHistory::Undo() { return steps_[--done_]; }

const EditStep& EditHistory::Redo() { return steps_[done_++]; }

void EditHistory::Clear() {
  steps_.clear();
  done_ = 0;
  storedNotes_ = 0;
  // Takes an unused serial, so no state from before the clearing can be mistaken for the new
  // start.
  base_ = ++lastSerial_;
}

}  // namespace tonbo::pikola
