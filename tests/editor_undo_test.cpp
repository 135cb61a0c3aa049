// The score's undo history: every edit command is one step that undo takes
// back to exactly the part, caret and selection before it and redo repeats
// to exactly those after it; what is no step; the keys; the limit and the
// size of what a step keeps; the modified state; and nothing undone while
// the part plays or the pad is held.
#include "editor/edit_history.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/converter.h"
#include "core/scan_codes.h"
#include "editor/document_files.h"
#include "editor/editor_state.h"
#include "editor/playback.h"
#include "editor/score_editor.h"
#include "editor_fixtures.h"
#include "test_support.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using editor_test::FakeNoteClipboard;
using editor_test::FillScore;

// Everything an undo must give back: the whole of part 0 (the zeros behind
// the count too), its count, the caret and the selection.
struct Snapshot {
  std::array<uint16_t, kPartCapacity> pitches;
  std::array<uint16_t, kPartCapacity> lengths;
  int count;
  int cursor;
  int selection;
  // Compares the arrays over their full capacity, so a stale note left behind the count also fails
  // a test.
  bool operator==(const Snapshot&) const = default;
};

// Copies the arrays, so later edits leave the snapshot alone. The values must stand in the order
// of Snapshot's members.
Snapshot Take(const ScoreEditor& e) {
  return {e.part().EditorPitches[0], e.part().EditorLengths[0], e.count(), e.CursorIndex, e.SelectionLength};
}

std::string Describe(const Snapshot& s) {
  std::string text = "count " + std::to_string(s.count) + " cursor " + std::to_string(s.cursor) + " selection " +
                     std::to_string(s.selection) + " notes";
  // Twelve notes at most, to keep a failure message readable for a full part. Two snapshots can
  // therefore differ and still print alike.
  for (int i = 0; i < std::min(s.count, 12); ++i)
    text += " " + std::to_string(s.pitches[std::size_t(i)]) + "/" + std::to_string(s.lengths[std::size_t(i)]);
  return text;
}

// A score of n numbered notes in a window of 10 cells by 4 rows.
struct Score {
  explicit Score(int n) {
    // The notes put in here are no undo step; the tests count on a history that is empty at the
    // start.
    FillScore(editor, n);
    editor.SetClipboard(&clipboard);
    editor.Resize(320, 192);
    // The editor keeps watching the variable, so a test changes what the editor may do just by
    // assigning to playState.
    editor.WatchPlayState(&playState);
  }
  // Sets the fields directly, which records nothing. A negative selection reaches back from the
  // caret.
  void Select(int cursor, int selection) {
    editor.CursorIndex = cursor;
    editor.SelectionLength = selection;
  }
  // The editor learns of Ctrl and Shift only through their own key events, so both are released
  // again; otherwise the next plain key would still count as a shortcut.
  void CtrlKey(int scanCode, bool shift = false) {
    editor.KeyDown(scan::kCtrl);
    if (shift) editor.KeyDown(scan::kLeftShift);
    editor.KeyDown(scanCode);
    if (shift) editor.KeyUp(scan::kLeftShift);
    editor.KeyUp(scan::kCtrl);
  }
  // Fills the clipboard with n equal notes in the block format that Paste reads.
  void Clip(int n, int pitch = 90, int code = 7) {
    clipboard.block = BuildNoteBlock(std::vector<NotePair>(std::size_t(n), NotePair{pitch, code}));
  }
  ScoreEditor editor;
  FakeNoteClipboard clipboard;
  int playState = kIdle;
};

using Command = std::function<void(Score&)>;

// One command of a sequence: how the caret and selection stand before it
// (a cursor of -1 leaves them as the command before left them), and the
// command itself.
struct Step {
  const char* name;
  int cursor;
  int selection;
  Command command;
};

// The command runs long after this function has returned, so the lambda captures its arguments by
// value, as do those of the helpers below.
Step Insert(int cursor, int selection, int pitch, int code = 5) {
  return {"insert", cursor, selection, [pitch, code](Score& s) { s.editor.ScoreInsertNote(pitch, code); }};
}
Step Key(const char* name, int cursor, int selection, int scanCode) {
  return {name, cursor, selection, [scanCode](Score& s) { s.editor.KeyDown(scanCode); }};
}
// Goes through Score::CtrlKey, so that Ctrl is down only for this one key.
Step CtrlKey(const char* name, int cursor, int selection, int scanCode) {
  return {name, cursor, selection, [scanCode](Score& s) { s.CtrlKey(scanCode); }};
}
// Each paste brings its own clipboard, and the clipboard is left holding the last block. Redoing
// an earlier paste can therefore succeed only if the history kept the notes itself.
Step PasteOf(int n, int cursor, int selection, int pitch = 90) {
  return {"paste", cursor, selection, [n, pitch](Score& s) {
            s.Clip(n, pitch);
            s.editor.Paste();
          }};
}
// With a selection of 0 the whole part is transposed, unlike ApplyLength, which then changes
// nothing.
Step Transpose(int cursor, int selection, int semitones) {
  return {"transpose", cursor, selection, [semitones](Score& s) { s.editor.ScoreTranspose(semitones); }};
}
Step ApplyLength(int cursor, int selection, int code) {
  return {"apply length", cursor, selection, [code](Score& s) { s.editor.ScoreApplyLength(code); }};
}

struct Sequence {
  const char* name;
  // The number of notes the score holds before the first step.
  int notes;
  std::vector<Step> steps;
};

// Runs the steps, then undoes them one by one, each back to exactly what
// stood before it, then redoes them one by one, each to exactly what stood
// after it.
void CheckUndoAndRedo(const Sequence& q) {
  Score s(q.notes);
  std::vector<Snapshot> before, after;
  for (const Step& step : q.steps) {
    if (step.cursor >= 0) s.Select(step.cursor, step.selection);
    // Taken after Select, so undo must bring back the caret the command started from, not the one
    // the previous command left.
    before.push_back(Take(s.editor));
    step.command(s);
    after.push_back(Take(s.editor));
    // A command without effect would make the later comparisons pass for nothing, so the sequence
    // stops here.
    ASSERT_NE(before.back(), after.back()) << q.name << ": " << step.name << " changed nothing";
  }
  // One entry for each command: none split in two, none merged with its neighbour.
  EXPECT_EQ(s.editor.history().size(), q.steps.size()) << q.name;
  // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0
  // without wrapping.
  for (std::size_t i = q.steps.size(); i-- > 0;) {
    ASSERT_TRUE(s.editor.CanUndo()) << q.name << ": " << q.steps[i].name;
    EXPECT_EQ(s.editor.Undo(), Redraw::Full);
    // When step i is undone the caret still stands where step i + 1 began, which Select may have
    // moved. The history must therefore store caret and selection itself instead of relying on
    // where they are.
    EXPECT_EQ(Take(s.editor), before[i]) << q.name << ": undo of " << q.steps[i].name << "\n got  "
                                         << Describe(Take(s.editor)) << "\n want " << Describe(before[i]);
  }
  // With all steps undone nothing is left, not even the notes the score was filled with.
  EXPECT_FALSE(s.editor.CanUndo()) << q.name;
  for (std::size_t i = 0; i < q.steps.size(); ++i) {
    ASSERT_TRUE(s.editor.CanRedo()) << q.name << ": " << q.steps[i].name;
    s.editor.Redo();
    // Redo has to set the caret and selection that followed the command, although the snapshot
    // before it may have had quite different ones.
    EXPECT_EQ(Take(s.editor), after[i]) << q.name << ": redo of " << q.steps[i].name << "\n got  "
                                        << Describe(Take(s.editor)) << "\n want " << Describe(after[i]);
  }
  EXPECT_FALSE(s.editor.CanRedo()) << q.name;
}

// The sequences aim at the awkward cases. Entering the same note twice side by side leaves it open
// which of the equal notes is new, yet undo must give the same part. A part with room for 3 is
// offered 10 notes, so the step has to record what went in, not what was on the clipboard. The
// Ctrl+V that follows three pastes uses the block of the last one.
TEST(Undo, EveryEditIsOneStepThatUndoAndRedoGiveBackExactly) {
  // clang-format off
  const Sequence sequences[] = {
      {"notes, a rest and a tie entered", 0, {Insert(0, 0, 72), Insert(-1, 0, 0), Insert(-1, 0, 1), Insert(1, 0, 84)}},
      {"an entered note replaces a selection", 10, {Insert(2, 3, 90, 9), Insert(8, -4, 91, 1)}},
      {"the same note entered twice beside itself", 4, {Insert(2, 0, 62, 3), Insert(2, 0, 62, 3)}},
      {"Backspace and Delete, with and without a selection", 12,
       {Key("Backspace", 5, 0, scan::kBackspace), Key("Delete", 0, 0, scan::kDelete),
        Key("Backspace on a selection", 2, 3, scan::kBackspace), Key("Delete on a backward selection", 7, -2,
                                                                       scan::kDelete),
        Key("Backspace at the end", 5, 0, scan::kBackspace)}},
      {"cut by key and by menu", 10,
       {CtrlKey("Ctrl+X", 6, -3, scan::kX), {"menu cut", 0, 2, [](Score& s) { s.editor.Cut(); }}}},
      {"paste of 50 notes, into a selection, over a backward one", 20,
       {PasteOf(50, 5, 0), PasteOf(3, 10, 4, 70), PasteOf(2, 30, -6, 71), CtrlKey("Ctrl+V", 0, 0, scan::kV)}},
      {"paste into a nearly full part takes the room left", kPartCapacity - 3,
       {PasteOf(10, 100, 0), PasteOf(5, 0, 20)}},
      {"transposition of the part, of a selection, at the limits", 30,
       {Transpose(0, 0, 1), Transpose(4, 6, -12), Transpose(20, -5, 12), Transpose(0, 0, 100)}},
      {"applied lengths", 15, {ApplyLength(3, 4, 1), ApplyLength(12, -10, 13), ApplyLength(0, 15, 5)}},
      {"everything in a row", 8,
       {Insert(8, 0, 100), PasteOf(4, 0, 0, 61), Transpose(2, 5, 2), Key("Delete", 1, 0, scan::kDelete),
        ApplyLength(0, 6, 12), CtrlKey("Ctrl+X", 3, 2, scan::kX), Insert(0, 9, 1)}},
  };
  // clang-format on
  for (const Sequence& q : sequences) CheckUndoAndRedo(q);
}

// Each command here finds nothing to change, is refused, or only moves the caret or selection. A
// paste from an empty clipboard is tried with two notes selected: it must not remove them as a
// step. A note entered into a part at full capacity must leave no step either.
TEST(Undo, CommandsThatChangeNoNoteAreNoStep) {
  struct Case {
    const char* name;
    int notes, cursor, selection;
    Command command;
  } cases[] = {
      {"Backspace at the start", 5, 0, 0, [](Score& s) { s.editor.KeyDown(scan::kBackspace); }},
      {"Delete at the end", 5, 5, 0, [](Score& s) { s.editor.KeyDown(scan::kDelete); }},
      {"cut without a selection", 5, 2, 0, [](Score& s) { s.editor.Cut(); }},
      {"copy", 5, 1, 3, [](Score& s) { s.CtrlKey(scan::kC); }},
      {"paste with no notes on the clipboard", 5, 1, 2, [](Score& s) { s.editor.Paste(); }},
      {"select all", 5, 1, 0, [](Score& s) { s.CtrlKey(scan::kA); }},
      {"caret keys", 5, 2, 0,
       [](Score& s) {
         s.editor.KeyDown(scan::kRight);
         s.editor.KeyDown(scan::kHome);
       }},
      {"a drag", 5, 0, 0,
       [](Score& s) {
         // Press, move and release select notes, but a selection alone is not worth a step.
         s.editor.MousePress(5, 5);
         s.editor.MouseMove(100, 5);
         s.editor.MouseRelease();
       }},
      {"transposing rests and ties", 2, 0, 0,
       [](Score& s) {
         // Written directly, past the history: a rest and a tie, the two pitches that transposing
         // leaves as they are. The rest of the array becomes 0.
         s.editor.part().EditorPitches[0] = {0, 1};
         s.editor.ScoreTranspose(5);
       }},
      {"a length the notes already have", 3, 0, 3,
       [](Score& s) {
         // Gives all three selected notes the length that is then applied to them, so that no note
         // differs afterwards.
         s.editor.part().EditorLengths[0] = {7, 7, 7};
         s.editor.ScoreApplyLength(7);
       }},
      {"applying a length with nothing selected", 5, 2, 0, [](Score& s) { s.editor.ScoreApplyLength(3); }},
      {"a note into a full part", kPartCapacity, 7, 0, [](Score& s) { s.editor.ScoreInsertNote(90, 3); }},
  };
  for (const Case& c : cases) {
    Score s(c.notes);
    s.Select(c.cursor, c.selection);
    c.command(s);
    EXPECT_FALSE(s.editor.CanUndo()) << c.name;
    // Holds even where the case wrote into the part itself, as the modified state does not come
    // from comparing notes.
    EXPECT_FALSE(s.editor.Modified()) << c.name;
  }
}

TEST(Undo, KeysByScanCodeWithCtrlAndShift) {
  struct Case {
    const char* name;
    std::function<void(Score&)> keys;
    // The starting point is 2 notes with one step to redo, so each outcome has its own count: 1
    // after an undo, 3 after a redo and 2 if nothing happened.
    int count;  // after the keys, from 3 notes entered and 1 undone
  } cases[] = {
      {"Ctrl+Z undoes", [](Score& s) { s.CtrlKey(scan::kZ); }, 1},
      {"Ctrl+Y redoes", [](Score& s) { s.CtrlKey(scan::kY); }, 3},
      {"Ctrl+Shift+Z redoes", [](Score& s) { s.CtrlKey(scan::kZ, true); }, 3},
      {"Ctrl with the right Shift and Z redoes",
       [](Score& s) {
         // Shift goes down before Ctrl and outlasts it here, so the order in which the modifiers
         // are pressed must not matter.
         s.editor.KeyDown(scan::kRightShift);
         s.CtrlKey(scan::kZ);
         s.editor.KeyUp(scan::kRightShift);
       },
       3},
      {"Z and Y alone do nothing",
       [](Score& s) {
         s.editor.KeyDown(scan::kZ);
         s.editor.KeyDown(scan::kY);
       },
       2},
      {"after Shift comes up Ctrl+Z undoes again",
       [](Score& s) {
         // If the release were missed, Shift would still count as held and Ctrl+Z would redo,
         // giving 3 instead of 1.
         s.editor.KeyDown(scan::kLeftShift);
         s.editor.KeyUp(scan::kLeftShift);
         s.CtrlKey(scan::kZ);
       },
       1},
  };
  for (const Case& c : cases) {
    Score s(0);
    for (int p : {72, 74, 76}) s.editor.ScoreInsertNote(p, 5);
    // Leaves steps on both sides of the current state, so undo and redo both have something to do.
    s.editor.Undo();
    c.keys(s);
    EXPECT_EQ(s.editor.count(), c.count) << c.name;
  }
}

TEST(Undo, ANewStepDropsTheStepsUndoneBeforeIt) {
  Score s(0);
  for (int p : {72, 74, 76}) s.editor.ScoreInsertNote(p, 5);
  s.editor.Undo();
  s.editor.Undo();
  // After two undos only 72 is left. The new note becomes the second step, and those for 74 and 76
  // can no longer be redone.
  s.editor.ScoreInsertNote(90, 5);
  EXPECT_FALSE(s.editor.CanRedo());
  EXPECT_EQ(s.editor.history().size(), 2u);
  EXPECT_EQ(s.editor.Redo(), Redraw::None);
  EXPECT_EQ(editor_test::Pitches(s.editor), (std::vector<int>{72, 90}));
}

TEST(Undo, TheHistoryKeepsTheLastThousandSteps) {
  // Five more than the limit, so that dropping the oldest steps can be seen in the count after
  // undoing everything.
  const int entered = int(EditHistory::kMaxSteps) + 5;
  Score s(0);
  // Pitches run from 60 to 119 and start over, so neighbours always differ and a step put back in
  // the wrong place shows up below.
  for (int i = 0; i < entered; ++i) s.editor.ScoreInsertNote(60 + i % 60, 5);
  EXPECT_EQ(s.editor.history().size(), EditHistory::kMaxSteps);
  int undone = 0;
  while (s.editor.CanUndo()) {
    s.editor.Undo();
    ++undone;
  }
  EXPECT_EQ(undone, int(EditHistory::kMaxSteps));
  // The first five notes stay, since the steps that entered them are gone and nothing can take
  // them out any more.
  EXPECT_EQ(s.editor.count(), 5);  // the oldest five steps went
  EXPECT_EQ(s.editor.Undo(), Redraw::None);
  while (s.editor.CanRedo()) s.editor.Redo();
  // Dropping old steps must not harm the later ones: redoing them all brings back every note in
  // its order.
  EXPECT_EQ(s.editor.count(), entered);
  for (int i = 0; i < entered; ++i) ASSERT_EQ(s.editor.pitch(i), 60 + i % 60) << i;
}

// A step keeps the notes it changed, never the part: what a step costs
// does not grow with the part around it.
TEST(Undo, AStepKeepsOnlyTheNotesItChanged) {
  struct Case {
    const char* name;
    int notes;
    Step step;
    // Removed and added notes are counted together: a paste of 50 over 3 keeps 3 + 50 = 53, and
    // transposing 6 notes keeps 6 old and 6 new ones, 12. Backspace keeps just the one it removed.
    std::size_t kept;  // notes before and after
  } cases[] = {
      {"a note entered into a long part", 2000, Insert(1000, 0, 90), 1},
      {"a note entered over a selection of 4", 2000, Insert(10, 4, 90), 5},
      {"a paste of 50 over a selection of 3", 1500, PasteOf(50, 500, 3), 53},
      {"Backspace", 2000, Key("Backspace", 1999, 0, scan::kBackspace), 1},
      {"a transposition of 6 notes", 2000, Transpose(100, 6, 1), 12},
      {"a length given to 3 notes", 2000, ApplyLength(1500, 3, 13), 6},
  };
  for (const Case& c : cases) {
    Score s(c.notes);
    // Select before the command, as in CheckUndoAndRedo, so the range named in the step is the one
    // it works on.
    s.Select(c.step.cursor, c.step.selection);
    c.step.command(s);
    EXPECT_EQ(s.editor.history().storedNotes(), c.kept) << c.name;
  }
}

// The heaviest step there is, a whole full part transposed, a thousand
// times: the history stays within two parts' notes a step.
TEST(Undo, AThousandWholePartStepsStayWithinTheirBound) {
  Score s(kPartCapacity);
  // Up and down by turns, so the pitches do not drift to their limit, where a transposition would
  // stop changing notes and record no step.
  for (std::size_t i = 0; i < EditHistory::kMaxSteps + 10; ++i) s.editor.ScoreTranspose(i % 2 ? -1 : 1);
  EXPECT_EQ(s.editor.history().size(), EditHistory::kMaxSteps);
  // A step holds at most the whole part before and the whole part after, hence the factor 2.
  EXPECT_LE(s.editor.history().storedNotes(), EditHistory::kMaxSteps * 2 * kPartCapacity);
}

TEST(Undo, ThePartIsModifiedUntilItIsSavedOrUndoneToTheSavedState) {
  Score s(4);
  EXPECT_FALSE(s.editor.Modified());
  s.editor.ScoreInsertNote(72, 5);
  EXPECT_TRUE(s.editor.Modified());
  s.editor.Undo();
  EXPECT_FALSE(s.editor.Modified());
  s.editor.Redo();
  EXPECT_TRUE(s.editor.Modified());
  // Marks the state reached now, one step in, as the saved one. From here on undoing leads away
  // from it and redoing leads back.
  s.editor.MarkSaved();
  EXPECT_FALSE(s.editor.Modified());
  s.editor.Undo();
  EXPECT_TRUE(s.editor.Modified());  // the saved file has the note
  s.editor.Redo();
  EXPECT_FALSE(s.editor.Modified());

  // The tempo counts too, as the saved file holds it.
  s.editor.part().EditorTempo = 121;
  EXPECT_TRUE(s.editor.Modified());
  s.editor.part().EditorTempo = 120;
  EXPECT_FALSE(s.editor.Modified());

  // A saved state whose steps were dropped never comes back.
  s.editor.Undo();
  // Enters the same note once more, so the part looks just as it did when saved and again lies one
  // step in. It still counts as modified, because the step that led to the saved state was
  // dropped; comparing the number of steps would not do.
  s.editor.ScoreInsertNote(72, 5);
  EXPECT_TRUE(s.editor.Modified());
  // Back at the four notes, which are not what was saved either.
  s.editor.Undo();
  EXPECT_TRUE(s.editor.Modified());
}

TEST(Undo, TheHistoryStartsAfreshOnOpeningAFile) {
  test_support::TempDir dir;
  const std::string demo = dir.Write("demo.mml",
                                     test_support::ReadFile(std::string(TONBO_SOURCE_DIR) + "/examples/demo.mml"));
  // A file that opens, one that does not exist and one with an unknown extension: the history must
  // be emptied in each case, not only on success.
  for (const std::string& path : {demo, dir / "missing.mml", dir / "unknown.xyz"}) {
    Score s(3);
    // A step and a changed tempo first, so that a clean state afterwards can only come from
    // opening.
    s.editor.ScoreInsertNote(72, 5);
    s.editor.part().EditorTempo = 200;
    Converter converter{Program::Editor};
    EditorState state;
    OpenIntoEditor(converter, s.editor, state, path);
    EXPECT_FALSE(s.editor.CanUndo()) << path;
    EXPECT_FALSE(s.editor.CanRedo()) << path;
    EXPECT_EQ(s.editor.history().size(), 0u) << path;
    EXPECT_FALSE(s.editor.Modified()) << path;
    // Counted after opening, as the file may have replaced the notes; an undo must not bring back
    // any of the old ones.
    const int count = s.editor.count();
    EXPECT_EQ(s.editor.Undo(), Redraw::None) << path;
    EXPECT_EQ(s.editor.count(), count) << path;
  }
}

TEST(Undo, NothingIsUndoneOrRedoneWhileThePartPlaysOrThePadIsHeld) {
  for (int playState : {kPlaying, kPadHeld}) {
    Score s(0);
    for (int p : {72, 74, 76}) s.editor.ScoreInsertNote(p, 5);
    // Two notes remain, with a step to undo and one to redo. Both would be possible now, so a
    // refusal below is due to the play state alone.
    s.editor.Undo();
    s.playState = playState;
    const Snapshot held = Take(s.editor);
    EXPECT_FALSE(s.editor.CanUndo()) << playState;
    EXPECT_FALSE(s.editor.CanRedo()) << playState;
    EXPECT_EQ(s.editor.Undo(), Redraw::None) << playState;
    EXPECT_EQ(s.editor.Redo(), Redraw::None) << playState;
    // The keys are tried as well as the direct calls, since they are a way of their own to the
    // same commands.
    s.CtrlKey(scan::kZ);
    s.CtrlKey(scan::kY);
    EXPECT_EQ(Take(s.editor), held) << playState;
    s.playState = kIdle;
    // Nothing was lost while waiting: once idle, the same key undoes again and takes 2 notes to 1.
    s.CtrlKey(scan::kZ);
    EXPECT_EQ(s.editor.count(), 1) << playState;
  }
}

// The playback state machine over a score editor, as the main window joins
// them, with a clock, a timer and a deferral the test runs by hand.
struct PlayedScore : PlaybackScore, PlaybackPiano, PlaybackSettings, PlaybackClock, PlaybackTimer, PlaybackDeferral {
  explicit PlayedScore(int n) : s(n) {}

  int NoteCount() const override { return s.editor.count(); }
  int CursorIndex() const override { return s.editor.CursorIndex; }
  void SetCursorIndex(int index) override { s.editor.CursorIndex = index; }
  int PitchAt(int index) const override { return s.editor.pitch(index); }
  int LengthCodeAt(int index) const override { return s.editor.lengthCode(index); }
  // Goes through the editor's SetLengthCode and not into the array, which is what lets a length
  // given by the pad become an undo step.
  void SetLengthCodeAt(int index, int code) override { s.editor.SetLengthCode(index, code); }
  void ClearSelection() override { s.editor.SelectionLength = 0; }
  void ScoreFollow() override { s.editor.ScoreFollow(); }
  void ScoreRefresh(bool) override {}
  void PianoPlayKey(int) override {}
  void PianoMarkKey() override {}
  void SetPianoEnabled(bool) override {}
  void StopSound() override {}
  int EditorTempo() const override { return 120; }
  bool LoopPlay() const override { return false; }
  // Time stands still unless Tap moves it, so the measured lengths do not depend on the speed of
  // the machine.
  int64_t NowMs() const override { return now; }
  void StartAt(int64_t) override {}
  void Cancel() override {}
  // Only queued here; Tap runs the calls after the button is up.
  void Post(std::function<void()> call) override { calls.push_back(std::move(call)); }

  // The pad held for `ms` and let go; the deferred release runs.
  void Tap(int64_t ms) {
    // The order matters: the clock must advance between press and release for the hold to have a
    // length.
    playback.PadPress();
    now += ms;
    playback.PadButtonUp(false);
    while (!calls.empty()) {
      // Taken out of the queue before it runs, so that a call may post another one; the loop goes
      // on until none are left.
      auto call = std::move(calls.front());
      calls.pop_front();
      call();
    }
  }

  Score s;
  int64_t now = 1000;
  std::deque<std::function<void()>> calls;
  // Declared last because members are built in order and it needs s to exist. It writes the same
  // playState the editor watches, which is how playing or holding the pad blocks undo.
  Playback playback{*this, *this, *this, *this, *this, *this, s.playState};
};

TEST(Undo, EachLengthThePadGivesIsAStepOfItsOwn) {
  PlayedScore p(6);
  // Set directly, so the history is still empty and the three taps are the only steps in it.
  for (int i = 0; i < 6; ++i) p.s.editor.part().EditorLengths[0][std::size_t(i)] = 5;
  p.Tap(1000);  // 500 ticks at tempo 120: a half note
  p.Tap(100);   // 50 ticks: a triplet eighth
  p.Tap(10);    // a thirty-second note
  // The deferred release must have run by now; with the pad still held, the undos below would be
  // refused.
  ASSERT_EQ(p.s.playState, kIdle);
  EXPECT_EQ(p.s.editor.history().size(), 3u);
  struct Expected {
    std::vector<int> lengths;
    // The caret already stands behind the note when its length is written, so undoing the third,
    // second and first tap puts it at 3, 2 and 1.
    int cursor;
  } undone[] = {
      {{3, 13, 5, 5, 5, 5}, 3},
      {{3, 5, 5, 5, 5, 5}, 2},
      {{5, 5, 5, 5, 5, 5}, 1},
  };
  for (const Expected& e : undone) {
    p.s.editor.Undo();
    std::vector<int> lengths;
    for (int i = 0; i < 6; ++i) lengths.push_back(p.s.editor.lengthCode(i));
    EXPECT_EQ(lengths, e.lengths);
    EXPECT_EQ(p.s.editor.CursorIndex, e.cursor);
  }
  EXPECT_FALSE(p.s.editor.CanUndo());

  // A tap that gives the note the length it has changes nothing to undo.
  p.s.editor.CursorIndex = 0;
  // 500 ms at tempo 120 is one beat, 250 ticks, which is the length the undos have just given back
  // to the first note.
  p.Tap(500);
  EXPECT_FALSE(p.s.editor.CanUndo());
}

TEST(Undo, PlaybackAndTheHeldPadKeepTheHistoryWaiting) {
  PlayedScore p(4);
  p.s.editor.CursorIndex = 4;
  p.s.editor.ScoreInsertNote(90, 5);
  p.s.editor.ScoreInsertNote(91, 5);
  // Leaves 5 notes with one step to undo and one to redo, so that both keys would have an effect
  // if they were let through.
  p.s.editor.Undo();
  // Back to the first note, so that there are notes ahead to play and to tap.
  p.s.editor.CursorIndex = 0;
  const Snapshot before = Take(p.s.editor);

  p.playback.Play();
  ASSERT_EQ(p.s.playState, kPlaying);
  p.s.CtrlKey(scan::kZ);
  p.s.CtrlKey(scan::kY);
  EXPECT_EQ(p.s.editor.Undo(), Redraw::None);
  // Only the count is compared, as playing can move the caret through SetCursorIndex.
  EXPECT_EQ(p.s.editor.count(), before.count);
  p.playback.Stop();

  p.playback.PadPress();
  ASSERT_EQ(p.s.playState, kPadHeld);
  // Taken after the press, which may itself move the caret, so the comparison shows just what the
  // keys do.
  const Snapshot held = Take(p.s.editor);
  p.s.CtrlKey(scan::kZ);
  p.s.CtrlKey(scan::kY);
  EXPECT_EQ(Take(p.s.editor), held);
  p.playback.Stop();

  p.s.CtrlKey(scan::kZ);
  // Idle again after Stop, the waiting undo goes through: 5 notes become 4.
  EXPECT_EQ(p.s.editor.count(), before.count - 1);
}

// The common start is matched before the common end, and the two never overlap. From two equal
// notes to three, the start covers both old ones, so the step is one note inserted at 2. A changed
// length counts as a different note, removed and inserted again.
TEST(EditHistory, StepBetweenKeepsOnlyWhatLiesBetweenTheCommonEnds) {
  using N = StoredNote;
  struct Case {
    const char* name;
    std::vector<N> before, after;
    int start;
    std::vector<N> removed, inserted;
  } cases[] = {
      {"insert in the middle", {{60, 5}, {62, 5}}, {{60, 5}, {61, 5}, {62, 5}}, 1, {}, {{61, 5}}},
      {"remove at the end", {{60, 5}, {62, 5}}, {{60, 5}}, 1, {{62, 5}}, {}},
      {"replace at the start", {{60, 5}, {62, 5}}, {{64, 1}, {65, 1}, {62, 5}}, 0, {{60, 5}}, {{64, 1}, {65, 1}}},
      {"a repeated note inserted", {{60, 5}, {60, 5}}, {{60, 5}, {60, 5}, {60, 5}}, 2, {}, {{60, 5}}},
      {"a length changed", {{60, 5}, {62, 5}, {64, 5}}, {{60, 5}, {62, 9}, {64, 5}}, 1, {{62, 5}}, {{62, 9}}},
      {"everything removed", {{60, 5}, {62, 5}}, {}, 0, {{60, 5}, {62, 5}}, {}},
  };
  for (const Case& c : cases) {
    // The two pairs stand for the state before and after the change and have no influence on which
    // notes are kept.
    const auto step = StepBetween(c.before, c.after, {1, 0}, {2, 0});
    ASSERT_TRUE(step) << c.name;
    EXPECT_EQ(step->start, c.start) << c.name;
    EXPECT_EQ(step->before, c.removed) << c.name;
    EXPECT_EQ(step->after, c.inserted) << c.name;
  }
  const std::vector<N> same{{60, 5}};
  // Equal notes give no step even though the pairs differ, so moving the caret alone cannot fill
  // the history.
  EXPECT_FALSE(StepBetween(same, same, {0, 0}, {1, 0}));
}

}  // namespace
}  // namespace tonbo
