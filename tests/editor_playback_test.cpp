// The playback state machine with a score, a piano, a clock, a timer and a
// deferral of our own: where playing starts, each step's length, sound,
// redraw and order, repeat play, Stop, and the play pad. The piano sounds
// through the real note-sound operation, rendered offline.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/playback.h"
#include "platform/tone_voice.h"
#include "tests/platform_fixtures.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using Journal = std::vector<std::string>;

// The tests show how two pitches are read: 0 is played as silence, and 1 is a tie that leaves the
// sounding note alone. The code picks a length, such as 5 for 240 ticks.
struct Note {
  int pitch;
  int code;
};

// Length changes, inserted notes and redraws go into the journal, while caret moves and selection
// changes do not, so tests check those two through the fields. Note access uses at(), so an index
// outside the part throws instead of reading stray memory.
class TestScore final : public PlaybackScore {
 public:
  explicit TestScore(Journal& journal) : journal_(journal) {}

  int NoteCount() const override { return int(notes.size()); }
  int CursorIndex() const override { return cursor; }
  void SetCursorIndex(int index) override { cursor = index; }
  int PitchAt(int index) const override { return notes.at(std::size_t(index)).pitch; }
  int LengthCodeAt(int index) const override { return notes.at(std::size_t(index)).code; }
  void SetLengthCodeAt(int index, int code) override {
    notes.at(std::size_t(index)).code = code;
    journal_.push_back("length " + std::to_string(index) + "=" + std::to_string(code));
  }
  void ClearSelection() override { selection = 0; }
  void ScoreFollow() override {
    selection = 0;
    // The caret is written down before onDraw runs, so the entry shows where it stood when the
    // redraw was asked for, not where the step left it afterwards.
    journal_.push_back("follow at " + std::to_string(cursor));
    if (onDraw) onDraw();
  }
  void ScoreRefresh(bool full) override {
    journal_.push_back(std::string(full ? "refresh full" : "refresh") + " at " + std::to_string(cursor));
    if (onDraw) onDraw();
  }
  // What the main window does with a key the piano reports while idle.
  void InsertNote(int pitch) {
    // The note goes in at the caret, which then moves past it. An unwanted entry therefore shows
    // up as a larger NoteCount(), which is what the "no rest entered" checks rely on.
    notes.insert(notes.begin() + cursor, Note{pitch, 5});
    ++cursor;
    journal_.push_back("insert " + std::to_string(pitch));
  }

  std::vector<Note> notes;
  int cursor = 0;
  int selection = 0;
  std::function<void()> onDraw;  // drawing that takes time

 private:
  Journal& journal_;
};

// A piano whose sound is the editor's note-sound operation on a tone voice.
class TestPiano final : public PlaybackPiano {
 public:
  // voice_ is declared before notes_ and so is built first, which matters because notes_ is
  // constructed from it.
  explicit TestPiano(Journal& journal) : journal_(journal), voice_(48000), notes_(voice_) {}

  void PianoPlayKey(int pitch) override {
    journal_.push_back("play " + std::to_string(pitch));
    notes_.NoteSound(pitch);
    // The key is reported after it has sounded, and this happens for pitch 0 too. If playback were
    // already idle when it played its closing 0, the fixture's handler would insert a rest into
    // the part.
    if (reported) reported(pitch);
  }
  void PianoMarkKey() override { journal_.push_back("mark"); }
  void SetPianoEnabled(bool on) override {
    enabled = on;
    journal_.push_back(on ? "enable" : "disable");
  }
  void StopSound() override {
    journal_.push_back("stop sound");
    voice_.Stop();
  }

  // Whether a tone is heard once the voice has taken up the last change.
  bool Sounding() {
    // Samples are interleaved left and right, hence two per frame. The first 1024 frames, about 21
    // ms at 48000 Hz, are rendered but not looked at, so that a fading old tone is not taken for a
    // sounding one. Each call moves the voice on by 2048 frames.
    std::vector<float> block(2 * 2048);
    voice_.Mix(block.data(), 2048);
    std::vector<float> left;
    for (std::size_t f = 1024; f < 2048; ++f) left.push_back(block[2 * f]);
    return testing::Peak(left, 0, left.size()) > 0.1f;
  }

  bool enabled = true;
  std::function<void(int)> reported;

 private:
  Journal& journal_;
  ToneVoice voice_;
  NoteSounds notes_;
};

class TestSettings final : public PlaybackSettings {
 public:
  int EditorTempo() const override { return tempo; }
  bool LoopPlay() const override { return loop; }
  int tempo = 120;
  bool loop = false;
};

// Time stands still unless a test moves it, so deadlines can be compared exactly rather than
// within a tolerance.
class TestClock final : public PlaybackClock {
 public:
  int64_t NowMs() const override { return now; }
  int64_t now = 100000;
};

// Nothing expires by itself here: the timer just remembers the latest deadline, and a test
// delivers the expiry through Expire(). A new StartAt() replaces the old deadline, and an empty
// value means that nothing is pending.
class TestTimer final : public PlaybackTimer {
 public:
  explicit TestTimer(Journal& journal) : journal_(journal) {}
  void StartAt(int64_t deadlineMs) override {
    deadline = deadlineMs;
    journal_.push_back("timer " + std::to_string(deadlineMs));
  }
  void Cancel() override {
    deadline.reset();
    journal_.push_back("cancel");
  }
  std::optional<int64_t> deadline;

 private:
  Journal& journal_;
};

// Holds posted calls until RunAll(), which lets a test put a press or a Stop between a pad release
// and the deferred work that finishes it.
class TestDeferral final : public PlaybackDeferral {
 public:
  void Post(std::function<void()> call) override { calls.push_back(std::move(call)); }
  void RunAll() {
    while (!calls.empty()) {
      // The call is taken off the queue before it runs, so it may post another one. The loop picks
      // that one up in the same RunAll().
      std::function<void()> call = std::move(calls.front());
      calls.pop_front();
      call();
    }
  }
  std::deque<std::function<void()>> calls;
};

class PlaybackTest : public ::testing::Test {
 protected:
  PlaybackTest() {
    // The main window enters a key the piano reports only while idle.
    piano.reported = [this](int pitch) {
      if (playState == 0) score.InsertNote(pitch);
    };
  }

  void SetNotes(std::vector<Note> notes, int cursor = 0) {
    score.notes = std::move(notes);
    score.cursor = cursor;
  }
  // Runs the pending step at its deadline, or `lateMs` after it.
  void Expire(int64_t lateMs = 0) {
    // A failed ASSERT returns from this helper alone, not from the test that called it.
    ASSERT_TRUE(timer.deadline.has_value());
    clock.now = *timer.deadline + lateMs;
    // Cleared before the step runs, so a deadline found afterwards must have been set by that
    // step.
    timer.deadline.reset();
    playback.OnTimer();
  }
  // Pitches the piano was asked to play, in order.
  std::vector<int> Played() const {
    std::vector<int> p;
    // Matches entries that begin with "play " and reads the number after those five characters:
    // "play 61" gives 61. Silence shows up as 0, and a tie leaves no entry because the piano is
    // not asked to play it.
    for (const std::string& e : journal)
      if (e.rfind("play ", 0) == 0) p.push_back(std::stoi(e.substr(5)));
    return p;
  }
  // A complete pad tap: press, hold for the given time, release, then the deferred work. Without
  // RunAll() the release would stay pending and the note would not yet have its length.
  void Hold(int64_t ms) {
    playback.PadPress();
    clock.now += ms;
    playback.PadButtonUp(false);
    deferral.RunAll();
  }

  // Declaration order matters from here on. The journal comes before the fakes that keep a
  // reference to it, and playback comes last because its constructor takes all the others and
  // playState.
  Journal journal;
  TestScore score{journal};
  TestPiano piano{journal};
  TestSettings settings;
  TestClock clock;
  TestTimer timer{journal};
  TestDeferral deferral;
  // Starts at a value that is none of the states the tests expect (0 idle, 1 playing, 2 pad held),
  // so the 0 they see before any playing has to come from Playback itself.
  int playState = -1;
  Playback playback{score, piano, settings, clock, timer, deferral, playState};
};

// Pitches rise by one from 60, so a played pitch tells which note it was: 62 is the note at index
// 2.
std::vector<Note> Scale(int n, int code = 5) {
  std::vector<Note> notes;
  for (int i = 0; i < n; ++i) notes.push_back({60 + i, code});
  return notes;
}

TEST(PlayDelay, IsTicksTimes240OverTheTempoInWholeMilliseconds) {
  struct Case {
    int code, tempo;
    int64_t ms;
  };
  // Fractions are cut off, not rounded. Code 10 is 15 ticks, so at tempo 255 it lasts 15 * 240 /
  // 255 = 14.1, giving 14 ms. Codes 0 and 14 lie outside the table of lengths and give 0.
  const Case cases[] = {
      {1, 120, 1920}, {1, 4, 57600},  {5, 120, 480}, {10, 240, 15}, {10, 255, 14},  // 14.1
      {13, 7, 1371},                                                                // 1371.4
      {2, 100, 1728}, {11, 120, 320}, {12, 240, 80}, {9, 120, 60},  {8, 241, 59},   // 59.75
      {0, 120, 0},    {14, 120, 0},   {5, 0, 57600},  // a tempo of 0 is taken as 1, not divided by
  };
  for (const Case& c : cases) EXPECT_EQ(PlayDelayMs(c.code, c.tempo), c.ms) << c.code << " at " << c.tempo;
}

TEST_F(PlaybackTest, PlayStartsAtTheCaretOrAtTheFirstNoteWhenTheCaretIsAtTheEnd) {
  struct Case {
    int count, cursor, first;
  };
  const Case cases[] = {{5, 2, 2}, {5, 0, 0}, {5, 4, 4}, {5, 5, 0}, {1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " notes, caret " << c.cursor);
    journal.clear();
    SetNotes(Scale(c.count), c.cursor);
    score.selection = 2;
    playback.Play();
    EXPECT_EQ(playback.PlayState(), 1);
    EXPECT_EQ(score.selection, 0);
    EXPECT_FALSE(piano.enabled);
    // The first note is not played inside Play() but by a timer step 15 ms later. Comparing the
    // optional itself also fails when no timer was set.
    EXPECT_EQ(timer.deadline, clock.now + 15);
    Expire();
    EXPECT_EQ(Played(), std::vector<int>{60 + c.first});
    EXPECT_EQ(score.cursor, c.first + 1);
    playback.Stop();
  }
}

TEST_F(PlaybackTest, PlayDoesNothingWithAnEmptyPartOrUnlessIdle) {
  playback.Play();
  EXPECT_EQ(playback.PlayState(), 0);
  EXPECT_TRUE(journal.empty());

  SetNotes(Scale(4), 1);
  playback.Play();
  Expire();
  const int64_t deadline = *timer.deadline;
  playback.Play();  // while playing
  EXPECT_EQ(timer.deadline, deadline);
  EXPECT_EQ(score.cursor, 2);
  playback.Stop();

  playback.PadPress();  // the pad held
  ASSERT_EQ(playback.PlayState(), 2);
  journal.clear();
  playback.Play();
  EXPECT_EQ(playback.PlayState(), 2);
  EXPECT_TRUE(journal.empty());
}

// Each deadline is counted from the previous deadline, not from the time the step ran. At tempo
// 240 a tick is one millisecond, so the steps fall 15, 975, 1215, 1230, 1270 and 1330 ms after the
// start. Counting from the running time would instead add up the lateness, 63 ms by the last note.
TEST_F(PlaybackTest, EachNoteStartsAtTheSumOfTheDelaysBeforeItHoweverLateTheStepsRun) {
  // A whole, a quarter, a sixty-fourth, an eighth triplet and a sixteenth at tempo 240.
  SetNotes({{60, 1}, {62, 5}, {64, 10}, {65, 13}, {67, 8}, {69, 5}});
  settings.tempo = 240;
  const int64_t start = clock.now;
  playback.Play();
  const int64_t delays[] = {960, 240, 15, 40, 60, 240};
  const int64_t late[] = {0, 7, 14, 3, 39, 0};  // each within its own note
  int64_t ideal = start + 15;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(timer.deadline, ideal) << "note " << i;
    Expire(late[i]);
    ideal += delays[i];
  }
  EXPECT_EQ(timer.deadline, ideal);
}

TEST_F(PlaybackTest, AStepLaterThanItsOwnNoteStartsTheCountAgainFromNow) {
  SetNotes(Scale(4, 10));  // 30 ms each at tempo 120
  playback.Play();
  const int64_t first = *timer.deadline;
  Expire(31);  // the machine stalled for longer than the note
  EXPECT_EQ(timer.deadline, first + 31 + 30);
  // Being late by the note's full 30 ms does not exceed it, so the count goes on from the old
  // deadline. That puts the next one at first + 91, which is the clock's present time: the
  // following step is due at once.
  Expire(30);  // exactly its own length late: still caught up
  EXPECT_EQ(timer.deadline, first + 31 + 60);
}

TEST_F(PlaybackTest, TheTempoIsReadAtEveryStep) {
  SetNotes(Scale(3));
  playback.Play();
  Expire();
  const int64_t second = *timer.deadline;
  EXPECT_EQ(second - clock.now, 480);
  // The second note's deadline is already set and keeps the old tempo. The new one shows in the
  // delay after it: 240 ticks * 240 / 60 = 960 ms.
  settings.tempo = 60;
  Expire();
  EXPECT_EQ(*timer.deadline - second, 960);
}

TEST_F(PlaybackTest, ATieKeepsTheSoundARestAndAPitchWithoutASoundSilence) {
  SetNotes({{60, 5}, {1, 5}, {0, 5}, {62, 5}, {116, 5}, {115, 5}, {1, 7}});
  playback.Play();
  const bool sounds[] = {true, true, false, true, false, true, true};
  for (int i = 0; i < 7; ++i) {
    Expire();
    EXPECT_EQ(piano.Sounding(), sounds[i]) << "after note " << i;
  }
  // The ties are missing because the piano is not called for them, which is how the sound lives
  // on. Pitch 116 is still sent to the piano, and it is the note-sound operation that answers it
  // with silence.
  EXPECT_EQ(Played(), (std::vector<int>{60, 0, 62, 116, 115}));
}

TEST_F(PlaybackTest, AStepSchedulesFirstThenSoundsThenRedrawsWithTheCaretBeforeTheNote) {
  SetNotes(Scale(3), 1);
  playback.Play();
  const int64_t deadline = *timer.deadline;
  journal.clear();
  Expire();
  // The redraw sees the caret at 1, in front of the sounding note, although the step ends with it
  // at 2. Moving the caret before drawing would change the "follow" entry.
  EXPECT_EQ(journal, (Journal{"timer " + std::to_string(deadline + 480), "mark", "play 61", "follow at 1"}));
  EXPECT_EQ(score.cursor, 2);
}

TEST_F(PlaybackTest, HowAStepRedrawsTheScoreDependsOnItsLength) {
  struct Case {
    int code, tempo;
    const char* redraw;  // "" none
  };
  // The choice is made on the whole-millisecond delay: 120 ms or more follows the caret, 60 to 119
  // ms does a plain refresh, and anything shorter draws nothing. Code 8 at tempo 241 lasts 59.75
  // ms, is cut to 59 and so falls in the last group.
  const Case cases[] = {
      {5, 120, "follow at 0"},    // 480 ms
      {8, 120, "follow at 0"},    // 120 ms
      {8, 121, "refresh at 0"},   // 119 ms
      {9, 120, "refresh at 0"},   // 60 ms
      {8, 241, ""},               // 59 ms
      {10, 240, ""},              // 15 ms
      {13, 120, "refresh at 0"},  // 80 ms
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << " at " << c.tempo);
    SetNotes({{72, c.code}});
    settings.tempo = c.tempo;
    playback.Play();
    journal.clear();
    Expire();
    Journal expected{"timer " + std::to_string(clock.now + PlayDelayMs(c.code, c.tempo)), "mark", "play 72"};
    if (*c.redraw) expected.push_back(c.redraw);
    EXPECT_EQ(journal, expected);
    playback.Stop();
  }
}

TEST_F(PlaybackTest, RepeatPlayStartsOverWithoutAGap) {
  settings.loop = true;
  SetNotes({{60, 5}, {62, 7}, {64, 8}});
  playback.Play();
  int64_t ideal = *timer.deadline;
  // Seven steps go twice round the three notes and once more onto the first. The delay after the
  // last note is its own length with nothing added, so the wrap to the start costs no extra step.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(timer.deadline, ideal);
    Expire();
    ideal += PlayDelayMs(score.notes[std::size_t(i % 3)].code, 120);
  }
  EXPECT_EQ(Played(), (std::vector<int>{60, 62, 64, 60, 62, 64, 60}));
  EXPECT_EQ(playback.PlayState(), 1);
}

TEST_F(PlaybackTest, TheEndOfThePartWithoutRepeatStopsAtTheNextStep) {
  SetNotes(Scale(2));
  playback.Play();
  Expire();
  Expire();
  EXPECT_TRUE(piano.Sounding());
  journal.clear();
  // The last note has sounded for its full length by now. This step finds no note at the caret and
  // ends the playing.
  Expire();
  EXPECT_EQ(playback.PlayState(), 0);
  EXPECT_FALSE(timer.deadline.has_value());
  EXPECT_TRUE(piano.enabled);
  EXPECT_FALSE(piano.Sounding());
  EXPECT_EQ(score.cursor, 2);
  EXPECT_EQ(score.NoteCount(), 2);  // no rest entered
  EXPECT_EQ(journal, (Journal{"cancel", "refresh at 2", "mark", "play 0", "stop sound", "enable"}));
}

TEST_F(PlaybackTest, ARepeatedPartThatWasEmptiedOrShortenedDuringPlay) {
  settings.loop = true;
  SetNotes(Scale(4), 2);
  playback.Play();
  Expire();
  // Playing began at index 2, so the caret is now at 3, beyond the two notes left. The step has to
  // treat any caret at or past the end as the end, not just one equal to the count.
  score.notes.resize(2);  // edited below the caret: starts over
  Expire();
  EXPECT_EQ(Played().back(), 60);
  score.notes.clear();
  score.cursor = 0;
  // With no notes left there is nothing to start over with, so playing ends even though repeat is
  // on.
  Expire();
  EXPECT_EQ(playback.PlayState(), 0);
  EXPECT_FALSE(timer.deadline.has_value());
  EXPECT_TRUE(piano.enabled);
}

TEST_F(PlaybackTest, StopInEveryStateSilencesEnablesThePianoAndEntersNoRest) {
  struct Case {
    const char* name;
    std::function<void()> enter;
    Journal stop;
  };
  const Case cases[] = {
      {"idle", [] {}, {"stop sound", "enable"}},
      {"playing",
       [this] {
         playback.Play();
         Expire();
       },
       {"cancel", "refresh at 1", "mark", "play 0", "stop sound", "enable"}},
      {"pad held", [this] { playback.PadPress(); }, {"stop sound", "enable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetNotes(Scale(3));
    c.enter();
    journal.clear();
    playback.Stop();
    EXPECT_EQ(journal, c.stop);
    EXPECT_EQ(playback.PlayState(), 0);
    EXPECT_FALSE(piano.Sounding());
    EXPECT_EQ(score.NoteCount(), 3);
    EXPECT_FALSE(timer.deadline.has_value());
  }
}

TEST_F(PlaybackTest, AnExpiryAfterStopOnlySilences) {
  SetNotes(Scale(3));
  playback.Play();
  Expire();
  playback.Stop();
  journal.clear();
  // Called directly because Stop() has cleared the deadline and Expire() would fail on that. It
  // stands for an expiry that was already on its way when Stop() came.
  playback.OnTimer();
  EXPECT_EQ(journal, Journal{"stop sound"});
  EXPECT_EQ(score.cursor, 1);
}

TEST_F(PlaybackTest, ThePianoIsDisabledWhilePlayingAndWhileThePadIsHeld) {
  SetNotes(Scale(3));
  playback.Play();
  // The piano stays disabled after the third step too, since the last note is still sounding. It
  // is the fourth step, which finds the end, that enables it.
  for (int i = 0; i < 3; ++i) {
    Expire();
    EXPECT_FALSE(piano.enabled);
  }
  Expire();
  EXPECT_TRUE(piano.enabled);

  score.cursor = 0;
  playback.PadPress();
  EXPECT_FALSE(piano.enabled);
  clock.now += 200;
  playback.PadButtonUp(false);
  deferral.RunAll();
  EXPECT_TRUE(piano.enabled);
  EXPECT_EQ(score.NoteCount(), 3);  // the notes the playing and the pad sounded entered nothing
}

// Held time becomes ticks as ms * tempo / 240, and the note gets the longest length that is
// strictly shorter than that. At tempo 120, 500 ms is 250 ticks, more than the 240 of code 5.
// Exactly 240 ticks falls to code 6, and very short holds end at code 9.
TEST_F(PlaybackTest, ThePadGivesTheNoteTheLengthItWasHeldFor) {
  struct Case {
    int tempo;
    int64_t heldMs;
    int code;
  };
  // clang-format off
  const Case cases[] = {
      {120, 500, 5}, {120, 100, 13}, {120, 10, 9},
      // At tempo 240 a tick is a millisecond: each row's threshold and just past it.
      {240, 961, 1}, {240, 960, 2}, {240, 721, 2}, {240, 720, 3}, {240, 481, 3}, {240, 480, 4},
      {240, 361, 4}, {240, 360, 5}, {240, 241, 5}, {240, 240, 6}, {240, 181, 6}, {240, 180, 11},
      {240, 161, 11}, {240, 160, 7}, {240, 121, 7}, {240, 120, 12}, {240, 81, 12}, {240, 80, 8},
      {240, 61, 8}, {240, 60, 13}, {240, 41, 13}, {240, 40, 9}, {240, 15, 9}, {240, 0, 9},
      {4, 60000, 1}, {4, 57600, 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.heldMs << " ms at " << c.tempo);
    // Both notes begin with code 10, which no row expects, so a right answer cannot be left over
    // from the setup. The first note must keep its 10, which shows that the length goes to the
    // note just before the caret.
    SetNotes(Scale(2, 10), 1);
    settings.tempo = c.tempo;
    Hold(c.heldMs);
    EXPECT_EQ(score.notes[1].code, c.code);
    EXPECT_EQ(score.notes[0].code, 10);
    EXPECT_EQ(score.cursor, 2);
  }
}

TEST_F(PlaybackTest, TimeSpentDrawingNeitherDelaysTheNextStepNorCountsAsHeld) {
  score.onDraw = [this] { clock.now += 30; };
  SetNotes(Scale(3));
  playback.Play();
  const int64_t first = *timer.deadline;
  Expire();
  // The clock already stands at first + 30 after the drawing, yet the deadline still counts from
  // first.
  EXPECT_EQ(timer.deadline, first + 480);
  score.cursor = 0;
  playback.Stop();
  Hold(470);  // with the drawing 500 ms, 250 ticks, a quarter; 235 had the press been timed after it
  EXPECT_EQ(score.notes[0].code, 5);
}

TEST_F(PlaybackTest, APadPressSoundsTheNextNoteAndItsReleaseSilences) {
  SetNotes(Scale(3), 1);
  score.selection = -1;
  playback.PadPress();
  EXPECT_EQ(playback.PlayState(), 2);
  EXPECT_EQ(score.selection, 0);
  EXPECT_EQ(journal, (Journal{"disable", "mark", "play 61", "follow at 1"}));
  EXPECT_TRUE(piano.Sounding());
  clock.now += 950;  // 475 ticks at tempo 120
  journal.clear();
  // The argument says whether a pad button is still down. While one is, the release is ignored and
  // nothing is posted, so RunAll() finds no work.
  playback.PadButtonUp(true);  // the other button is still down
  deferral.RunAll();
  EXPECT_EQ(playback.PlayState(), 2);
  playback.PadButtonUp(false);
  EXPECT_EQ(playback.PlayState(), 2);  // deferred until the queued events are handled
  EXPECT_TRUE(journal.empty());
  // The held time is taken at the release. With these 40 ms it would be 990 ms, or 495 ticks, and
  // the note would get code 3 instead of 4.
  clock.now += 40;  // the deferral takes time of its own, which the note does not get
  deferral.RunAll();
  EXPECT_EQ(playback.PlayState(), 0);
  // The closing 0 is played before the piano is enabled and before the state turns idle, so no
  // rest is entered. The length is set before the full refresh, which therefore draws it.
  EXPECT_EQ(journal, (Journal{"stop sound", "mark", "play 0", "enable", "length 1=4", "refresh full at 2"}));
  EXPECT_FALSE(piano.Sounding());
  EXPECT_EQ(score.NoteCount(), 3);
}

TEST_F(PlaybackTest, APressWaitingBehindTheReleaseCarriesTheSoundIntoTheNextNote) {
  SetNotes(Scale(3));
  playback.PadPress();
  clock.now += 959;  // 479 ticks at tempo 120; 481 by the next press
  playback.PadButtonUp(false);
  clock.now += 3;
  journal.clear();
  // The press first finishes the waiting release, using the time noted then: 479 ticks give code
  // 4, where 481 would give 3. It leaves out "stop sound" and "play 0", so one note runs into the
  // next without a gap.
  playback.PadPress();  // before the deferred release ran
  EXPECT_EQ(journal, (Journal{"length 0=4", "disable", "mark", "play 61", "follow at 1"}));
  EXPECT_EQ(playback.PlayState(), 2);
  EXPECT_TRUE(piano.Sounding());
  // The posted call is still in the queue although its release has been dealt with. It must notice
  // that, or it would end the second note, which is being held now.
  deferral.RunAll();  // the release's own call finds it done
  EXPECT_EQ(playback.PlayState(), 2);
  clock.now += 250;
  playback.PadButtonUp(false);
  deferral.RunAll();
  EXPECT_EQ(playback.PlayState(), 0);
  EXPECT_EQ(score.notes[1].code, 7);
  EXPECT_FALSE(piano.Sounding());
  EXPECT_TRUE(piano.enabled);
}

TEST_F(PlaybackTest, APressWaitingBehindTheLastNotesReleaseStillSilences) {
  SetNotes(Scale(1));
  playback.PadPress();
  clock.now += 500;
  playback.PadButtonUp(false);
  journal.clear();
  playback.PadPress();  // at the end of the part: no next note to carry the sound into
  // The whole release is carried out, silence included, because no following note will replace the
  // sound. The press itself then does nothing, as at the end of any part.
  EXPECT_EQ(journal, (Journal{"stop sound", "mark", "play 0", "enable", "length 0=5", "refresh full at 1"}));
  EXPECT_EQ(playback.PlayState(), 0);
  EXPECT_FALSE(piano.Sounding());
  EXPECT_TRUE(piano.enabled);
}

TEST_F(PlaybackTest, ASecondButtonPressedWhileThePadIsHeldFinishesTheNoteInternally) {
  SetNotes(Scale(3));
  playback.PadPress();
  clock.now += 400;
  journal.clear();
  playback.PadPress();
  // No release came in between, so the first note's time runs up to this press: 400 ms is 200
  // ticks, over the 180 of code 6 and under the 240 of code 5.
  EXPECT_EQ(journal, (Journal{"length 0=6", "disable", "mark", "play 61", "follow at 1"}));
  EXPECT_EQ(playback.PlayState(), 2);
  clock.now += 500;
  playback.PadButtonUp(true);
  playback.PadButtonUp(false);
  deferral.RunAll();
  EXPECT_EQ(score.notes[1].code, 5);
  EXPECT_EQ(playback.PlayState(), 0);
}

TEST_F(PlaybackTest, ThePadOnATieKeepsTheSound) {
  SetNotes({{60, 5}, {1, 5}, {62, 5}});
  playback.PadPress();
  clock.now += 100;
  playback.PadButtonUp(false);
  playback.PadPress();
  journal.clear();
  clock.now += 100;
  playback.PadButtonUp(false);
  // This press finishes the tie and sounds 62. The tie still receives a length of its own: 100 ms
  // is 50 ticks, over the 40 of code 13.
  playback.PadPress();
  EXPECT_EQ(Played(), std::vector<int>{62});
  EXPECT_EQ(score.notes[1].code, 13);
}

TEST_F(PlaybackTest, ThePadDoesNothingAtTheEndOfThePartOrDuringPlayback) {
  SetNotes(Scale(2), 2);
  playback.PadPress();
  EXPECT_EQ(playback.PlayState(), 0);
  EXPECT_TRUE(journal.empty());

  score.cursor = 0;
  playback.Play();
  Expire();
  journal.clear();
  playback.PadPress();
  // A release without a pad press before it must leave a playing part alone, just as the ignored
  // press did.
  playback.PadButtonUp(false);
  deferral.RunAll();
  EXPECT_EQ(playback.PlayState(), 1);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(score.cursor, 1);
}

TEST_F(PlaybackTest, AReleaseDeferredPastAStopChangesNothing) {
  SetNotes(Scale(2));
  playback.PadPress();
  clock.now += 500;
  playback.PadButtonUp(false);
  playback.Stop();
  journal.clear();
  deferral.RunAll();
  // Setting a length adds a journal entry, so an empty journal shows that the dropped release did
  // not touch the note.
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(score.notes[0].code, 5);
  // Nor does it wait for the next press.
  playback.PadPress();
  // The caret stayed at 1 after the first press, so this one sounds 61. A release still waiting
  // would have put a "length" entry in front.
  EXPECT_EQ(journal, (Journal{"disable", "mark", "play 61", "follow at 1"}));
}

TEST_F(PlaybackTest, ALengthIsGivenOnlyToANoteThatIsStillThere) {
  SetNotes(Scale(2));
  playback.PadPress();
  // The length goes to the note before the caret, and at 0 there is none. The release must still
  // bring the state back to idle without giving a length to either note.
  score.cursor = 0;  // Home while the pad is held
  clock.now += 500;
  playback.PadButtonUp(false);
  deferral.RunAll();
  EXPECT_EQ(playback.PlayState(), 0);
  EXPECT_EQ(score.notes[0].code, 5);
  EXPECT_EQ(score.notes[1].code, 5);
}

}  // namespace
}  // namespace tonbo
