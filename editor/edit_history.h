#pragma once
// The score's undo history, free of any window system. A step is one
// command's change to the part: where it changed, the notes that stood
// there before and the ones that stand there after, and the caret and
// selection before and after. A step keeps only the notes it removed and
// the ones it put in, never a copy of the part, so that the history stays
// small however long the part is: an entered note costs one note, a paste of
// 50 notes into a selection of 3 costs 53.
//
// The history holds the last kMaxSteps steps; a new step beyond them drops
// the oldest. A step never holds more than two parts' worth of notes (a
// whole full part transposed: 2 x 2048 notes of 4 bytes, 16 KiB), so the
// notes of the whole history never take more than 1000 x 16 KiB, about
// 16 MB.
//
// Each step gets a serial number of its own, never given again, so that the
// part's state is named by the serial of the last step done: the same
// number means the same notes, whatever was undone and redone on the way.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace tonbo::pikola {

// A note as the part stores it.
struct StoredNote {
  uint16_t pitch = 0;
  uint16_t lengthCode = 0;
  bool operator==(const StoredNote&) const = default;
};

// CursorIndex and SelectionLength.
struct Caret {
  int cursor = 0;
  int selection = 0;
  bool operator==(const Caret&) const = default;
};

struct EditStep {
  int start = 0;                   // the first note that changed
  std::vector<StoredNote> before;  // the notes [start, start + before.size()) before the step
  std::vector<StoredNote> after;   // the notes [start, start + after.size()) after it
  Caret caretBefore;
  Caret caretAfter;
  uint64_t serial = 0;
};

// The step that turns the notes `before` into `after`: only the notes between
// the longest common beginning and end of the two. Nothing when the notes
// are the same.
std::optional<EditStep> StepBetween(std::span<const StoredNote> before, std::span<const StoredNote> after,
                                    Caret caretBefore, Caret caretAfter);

class EditHistory {
 public:
  static constexpr std::size_t kMaxSteps = 1000;

  // A command's step: the steps undone before it can no longer be redone.
  void Record(EditStep step);

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  // The step to take back, which the caller applies; CanUndo() must hold.
  const EditStep& Undo();
  // The step to repeat; CanRedo() must hold.
  const EditStep& Redo();

  // A fresh history: nothing to undo or redo, and a state of its own.
  void Clear();

  // The serial of the last step done (or of the start), naming the notes.
  uint64_t State() const { return done_ > 0 ? steps_[done_ - 1].serial : base_; }

  std::size_t size() const { return steps_.size(); }
  // The notes the steps hold, before and after together.
  std::size_t storedNotes() const { return storedNotes_; }

 private:
  static std::size_t NotesOf(const EditStep& step) { return step.before.size() + step.after.size(); }

  std::deque<EditStep> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are done, the rest undone
  uint64_t base_ = 0;     // the state before the oldest step kept
  uint64_t lastSerial_ = 0;
  std::size_t storedNotes_ = 0;
};

}  // namespace tonbo::pikola
