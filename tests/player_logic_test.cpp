// The player's behaviour without its window: loading entries into the
// temporary MIDI file, the sequencer states over a fake device, the play
// list's commands and its end-of-melody table, keys, the position bar and
// the timer step. The fake device plays the MIDI file the player wrote,
// timed by the test; the fake view records what the window would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "platform/midi_song.h"
#include "platform/temp_file.h"
#include "player/player_logic.h"
#include "tests/mld_fixtures.h"
#include "tests/path_fixtures.h"
#include "tests/platform_fixtures.h"
#include "tests/player_fakes.h"
#include "tests/smf_heard.h"
#include "tests/test_support.h"

using namespace tonbo::rinka;

namespace tonbo {
namespace {

using test_support::CommandLineOf;
using test_support::FakeDevice;
using test_support::ReadFile;
using test_support::TempDir;
using Paths = std::vector<std::string>;

// Each call from the player lands in a field for the tests to read. Titles, texts and positions
// keep only the latest value, while notices, errors and said lines are appended, so their number
// and order can be checked. Assigning a new FakeView clears it all between the cases of one test.
class FakeView final : public PlayerView {
 public:
  void SetTitle(const std::string& text) override { title = text; }
  void ShowTitleNotice(const std::string& text) override { notices.push_back(text); }
  void Say(const std::string& line) override { said.push_back(line); }
  void SetTimeText(const std::string& text) override { timeText = text; }
  void SetPositionRange(int max) override { rangeMax = max; }
  void SetPosition(int p) override { position = p; }
  void SetPreviousButton(bool enabled) override { previous = enabled; }
  void SetNextButton(bool enabled) override { next = enabled; }
  void SetMenuItemEnabled(int id, bool enabled) override { menuEnabled[id] = enabled; }
  void SetMenuItemChecked(int id, bool checked) override { menuChecked[id] = checked; }
  void SetAlwaysOnTop(bool on) override { onTop = on; }
  void StartPositionTimer() override { timer = true; }
  void StopPositionTimer() override { timer = false; }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowAbout() override { ++abouts; }
  // The command is queued, not run, as a posted window message would be. Until Pump takes it, a
  // test can inspect the queue itself.
  void PostCommand(int id, int lParam) override { posted.push_back({id, lParam}); }
  void CloseWindow() override { ++closes; }
  // Records where the dialog would open, then gives the test's answer; an empty optional is a
  // cancelled dialog.
  std::optional<std::string> AskForFile(const std::string& start) override {
    askedFrom.push_back(start);
    return answer;
  }
  bool ControlKeyHeld() const override { return control; }
  bool ClipboardHasText() const override { return clipboardText; }
  bool ModalDialogOpen() const override { return modal; }

  std::string title, timeText;
  // The player sets a range of 0 for a file without melody, so -1 tells "never set" from "set to
  // nothing".
  int rangeMax = -1, position = -1;
  // The two buttons begin enabled, so a test that finds them disabled knows the player did it.
  bool previous = true, next = true, onTop = false, timer = false;
  std::map<int, bool> menuEnabled, menuChecked;
  std::vector<std::string> errors, notices, said;
  int abouts = 0, closes = 0;
  std::deque<std::pair<int, int>> posted;
  std::optional<std::string> answer;
  std::vector<std::string> askedFrom;
  bool control = false, clipboardText = false, modal = false;
};

class FakeClipboard final : public ClipboardTextSource {
 public:
  // This holds the bytes only. Whether the clipboard has text is answered separately by FakeView,
  // so a test that plays the clipboard sets both.
  std::optional<std::vector<uint8_t>> ReadClipboardText() override { return text; }
  std::optional<std::vector<uint8_t>> text;
};

// A short MML melody: `quarters` quarter notes at 120, so 500 ms each.
std::string Mml(int quarters, const std::string& title = "") {
  std::string text = title.empty() ? "" : "'" + title + "'\n";
  text += "T120 O4 ";
  // Mml(2) gives "T120 O4 C4 C4 " and a line end, 1000 ms in all; a title, if there is one, stands
  // quoted on a line before it.
  for (int i = 0; i < quarters; ++i) text += "C4 ";
  return text + "\n";
}

// Runs a real PlayerLogic against the fakes. Start builds the logic, hands it a command line and
// drains the queue; the tests then send commands, move the device's time with Advance and bring
// timer steps and completion notices by hand. Nothing happens between those calls, so each test
// fixes the exact order of events.
class PlayerLogicTest : public ::testing::Test {
 protected:
  // Melodies a.mml, b.mml and c.mml of 1, 2 and 3 quarter notes.
  void SetUp() override {
    // Only b.mml has no title, which the time display tests rely on.
    a_ = dir_.WriteText("a.mml", Mml(1, "Alpha"));
    b_ = dir_.WriteText("b.mml", Mml(2));
    c_ = dir_.WriteText("c.mml", Mml(3, "Gamma"));
  }

  // Started with the arguments in `line`, split at its spaces.
  PlayerLogic& Start(const std::string& line, PlayerSettings settings = {}) {
    // A second Start in one test replaces the logic but not the device, the view or the temporary
    // file. Counters such as device_.plays therefore run on from the earlier start.
    logic_.emplace(settings, device_, view_, temp_);
    logic_->converter().SetClipboard(&clipboard_);
    // A constant tick value, so nothing the logic takes from this source differs from run to run.
    logic_->SetTickSource([] { return 12345u; });
    // The arguments are read with the logic's own converter, so the logic must exist before the
    // command line does.
    logic_->Start(CommandLineOf(line, logic_->converter()));
    // Runs whatever commands Start posted, so that the tests look at the settled state.
    Pump();
    return *logic_;
  }
  // The message loop: every posted command in turn.
  void Pump() {
    // The queue is looked at afresh each time round because a command may post another. The pair
    // is copied and popped before the command runs, so a push to the queue cannot disturb it.
    while (!view_.posted.empty()) {
      const auto [id, lParam] = view_.posted.front();
      view_.posted.pop_front();
      logic_->Command(id, lParam);
    }
  }
  // Plays on until the melody ends, then brings the notice and pumps.
  void PlayToEnd() {
    // Advance gives false for a device that is not playing, so without this check the loop below
    // would never end. A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(device_.playing);
    while (!device_.Advance(100)) logic_->Timer();
    // The step that reaches the end has no timer step after it. A melody of 500 ms played from 0
    // takes five advances of 100 and four timer steps, and then this notice.
    logic_->CompletionNotice();
    Pump();
  }
  int State() const { return logic_->playback().SequencerState; }
  int Index() const { return logic_->playList().Index; }

  // The folder comes first because the temporary file is made inside it. The logic comes after the
  // device, view, clipboard and file it uses, so it is destroyed before them.
  TempDir dir_;
  TempFile temp_{"rinka", ".mid", dir_.File("")};
  FakeDevice device_;
  FakeView view_;
  FakeClipboard clipboard_;
  std::optional<PlayerLogic> logic_;
  std::string a_, b_, c_;
};

TEST_F(PlayerLogicTest, TheCommandLineLoadsTheFirstEntryAndPlaysItWithAutoPlay) {
  Start(a_ + " " + b_);
  EXPECT_EQ(logic_->playList().Count(), 2);
  EXPECT_EQ(view_.title, "[a.mml] RINKA");
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  EXPECT_EQ(logic_->CurrentEntryPath, a_);
  // One quarter note at tempo 120 lasts 500 ms, and the range of the position bar is the length in
  // milliseconds.
  EXPECT_EQ(view_.rangeMax, 500);
  EXPECT_TRUE(view_.timer);
  EXPECT_TRUE(logic_->AutoClose);
  // What plays is the melody converted into the temporary file.
  EXPECT_EQ(device_.openedBytes, ReadFile(temp_.path()));
}

TEST_F(PlayerLogicTest, WithoutAutoPlayTheFirstEntryIsOnlyLoaded) {
  PlayerSettings s;
  s.AutoPlay = false;
  Start(a_, s);
  EXPECT_EQ(view_.title, "[a.mml] RINKA");
  // Loading converts the melody and sets the title, but the sequencer stays closed until something
  // plays.
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
  EXPECT_EQ(device_.plays, 0);
}

TEST_F(PlayerLogicTest, AnEmptyCommandLineClearsAutoClose) {
  Start("");
  // AutoClose is on after a start with entries under the same default settings, as the first test
  // shows, so it is the empty list that turns it off.
  EXPECT_FALSE(logic_->AutoClose);
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
  EXPECT_FALSE(view_.previous);
  EXPECT_FALSE(view_.next);
  for (int id : {kCmdPrevious, kCmdFirst, kCmdNext, kCmdShuffle}) EXPECT_FALSE(view_.menuEnabled[id]) << id;
}

TEST_F(PlayerLogicTest, TheSettingsGoIntoTheMidiFile) {
  PlayerSettings s;
  s.Volume = 77;
  s.Melody = 9;
  s.Key = 2;
  s.AutoPlay = false;
  Start(a_, s);
  MidiSong song;
  ASSERT_EQ(ParseMidiSong(ReadFile(temp_.path()), 1000, song), "");
  bool program = false, note = false;
  for (const MidiEvent& e : song.events) {
    // The upper four bits of the status give the kind of message, 0xC0 for a program change and
    // 0x90 for a note on. The lower four are the channel and are masked off, so a match on any
    // channel counts.
    if ((e.status & 0xF0) == 0xC0 && e.data1 == 9) program = true;
    // C4 of octave 4 with the key raised by 2.
    if ((e.status & 0xF0) == 0x90 && e.data2 == 77 && e.data1 == 48 + 2) note = true;
  }
  EXPECT_TRUE(program);
  EXPECT_TRUE(note);
}

TEST_F(PlayerLogicTest, AMidiFilePlaysAsItIs) {
  const std::string mid = dir_ / "song.mid";
  Converter c(Program::Player);
  c.state.SilentTrack = 1;
  ASSERT_TRUE(c.ConvertForPlayer(b_, mid, 4, 5));
  std::vector<uint8_t> bytes = ReadFile(mid);
  bytes.push_back(0);  // a byte the MIDI writer would never add
  dir_.Write("song.mid", bytes);
  PlayerSettings s;
  s.AutoPlay = false;
  Start(mid, s);
  // The extra byte at the end survives only if the file is passed on byte for byte; written anew
  // by the MIDI writer, it would be lost.
  EXPECT_EQ(ReadFile(temp_.path()), bytes);
}

TEST_F(PlayerLogicTest, AnIMelodyFilePlaysWholeAndEveryMelodyTakesKeySpeedAndVolume) {
  using namespace mld_test;
  // A chord on channel 0 and a note on channel 1 at once: the line keeps one note.
  const Bytes mld = MldFile(
      1, {}, {Cat({Meta(0, 0xC3, 120), NoteEv(0, 0, 12, 48), NoteEv(0, 0, 16, 48), NoteEv(0, 1, 24, 24), EndEv(48)})});
  const std::string mldPath = dir_ / "chords.mld";
  dir_.Write("chords.mld", mld);
  const std::string midPath = dir_ / "drums.mid";
  dir_.Write("drums.mid", testing::Smf(0, 480,
                                       {testing::Track()
                                            .Tempo(0, 600000)
                                            .Note(0, 60, 480, 100)
                                            .Event(0, {0x99, 36, 80})
                                            .Event(240, {0x89, 36, 0})
                                            .End(0)}));
  // A note on is given as channel, note and velocity, a tempo as microseconds per quarter note.
  struct Case {
    std::string path;
    int key, speed, volume;
    std::vector<std::tuple<int, int, int>> noteOns;
    std::vector<uint32_t> tempos;
  };
  // Speed 16 leaves the tempo alone and others scale it by 16 / speed: 500000 at 32 becomes
  // 250000, 600000 at 8 becomes 1200000. Volume is a percentage of the velocity: 126 at 50 gives
  // 63, 80 at 120 gives 96. The key is added to the note, 57 + 2 = 59, except on channel 9, where
  // drum note 36 stays 36 with key -3.
  const Case cases[] = {
      {mldPath, 0, 16, 100, {{0, 57, 126}, {0, 61, 126}, {1, 69, 126}}, {500000}},
      {mldPath, 2, 32, 50, {{0, 59, 63}, {0, 63, 63}, {1, 71, 63}}, {250000}},
      {midPath, 0, 16, 100, {{0, 60, 100}, {9, 36, 80}}, {600000}},
      {midPath, -3, 8, 120, {{0, 57, 120}, {9, 36, 96}}, {1200000}},
  };
  for (const Case& c : cases) {
    PlayerSettings s;
    s.Key = c.key, s.Speed = c.speed, s.Volume = c.volume, s.AutoPlay = false;
    Start(c.path, s);
    const test_support::SmfHeard t = test_support::HeardOf(ReadFile(temp_.path()));
    EXPECT_EQ(t.noteOns, c.noteOns) << c.path << " key " << c.key;
    EXPECT_EQ(t.tempos, c.tempos) << c.path << " speed " << c.speed;
  }
}

TEST_F(PlayerLogicTest, ThreeEntriesEndOfMelodyTable) {
  struct Case {
    const char* what;
    bool loop;
    bool autoClose;
    int closes;      // after the third melody
    int indexAfter;  // the entry loaded after the third
    bool playingAfter;
  };
  const Case cases[] = {
      {"repeat on: the first again", true, true, 0, 0, true},
      {"repeat off, auto-close: the window closes", false, true, 1, 2, false},
      {"repeat off, no auto-close: it stops", false, false, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerSettings s;
    s.LoopPlay = c.loop;
    s.AutoClose = c.autoClose;
    // A fresh view, so that the closes of the case before are not counted again.
    view_ = FakeView();
    Start(a_ + " " + b_ + " " + c_, s);
    std::vector<std::string> titles{view_.title};
    // The first two ends move on to the next entry whatever the settings; only the third, at the
    // end of the list, depends on repeat and auto-close.
    for (int i = 0; i < 3; ++i) {
      PlayToEnd();
      titles.push_back(view_.title);
    }
    EXPECT_EQ(titles[1], "[b.mml] RINKA");
    EXPECT_EQ(titles[2], "[c.mml] RINKA");
    EXPECT_EQ(view_.closes, c.closes);
    // When nothing is loaded after the last melody, the index stays at 2, the entry that just
    // ended.
    EXPECT_EQ(Index(), c.indexAfter);
    EXPECT_EQ(State() == SequencerPlayback::kPlaying, c.playingAfter);
  }
}

TEST_F(PlayerLogicTest, OneEntryRepeatsOrCloses) {
  PlayerSettings s;
  s.LoopPlay = true;
  Start(a_, s);
  PlayToEnd();
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  // The start at the command line and the repeat after the end, each one Play on the device.
  EXPECT_EQ(device_.plays, 2);
  EXPECT_EQ(view_.closes, 0);
  logic_->Command(kCmdRepeat);  // repeat off; clears auto-close too
  EXPECT_FALSE(view_.menuChecked[kCmdRepeat]);
  // The repeated melody is still playing when repeat is switched off, so this plays it out; with
  // auto-close cleared as well, the player just stops.
  PlayToEnd();
  EXPECT_EQ(view_.closes, 0);
  EXPECT_EQ(State(), SequencerPlayback::kClosed);

  view_ = FakeView();
  // Started afresh with the default settings, repeat is off and auto-close on, so the same single
  // melody now closes the window at its end.
  Start(a_);
  PlayToEnd();
  EXPECT_EQ(view_.closes, 1);
}

TEST_F(PlayerLogicTest, StopDuringTheLastMelodyKeepsTheWindowAndClearsAutoClose) {
  Start(a_ + " " + b_);
  // Brings the list to its last entry, where a natural end would close the window. The stop below
  // must not be taken for that end.
  PlayToEnd();
  ASSERT_EQ(Index(), 1);
  device_.Advance(100);
  logic_->Timer();
  logic_->Command(kCmdStop);
  EXPECT_EQ(view_.closes, 0);
  EXPECT_FALSE(logic_->AutoClose);
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
  // Stopping puts the bar back to the start, empties the time display and ends the timer, so
  // nothing goes on counting.
  EXPECT_EQ(view_.position, 0);
  EXPECT_EQ(view_.timeText, "");
  EXPECT_FALSE(view_.timer);
}

TEST_F(PlayerLogicTest, ExactlyOneEndOfMelody) {
  PlayerSettings s;
  s.AutoClose = false;
  Start(a_ + " " + b_ + " " + c_, s);
  PlayToEnd();
  EXPECT_EQ(Index(), 1);
  // A second notice, a timer step and a stop after the end change nothing more.
  logic_->CompletionNotice();
  // By now the device plays b.mml from 0 and has not reached its end, so TakeCompletion has
  // nothing to give and a stray notice moves nothing on.
  Pump();
  EXPECT_EQ(Index(), 1);
  // One Play for a.mml and one for b.mml; a third would mean that the end was counted twice.
  EXPECT_EQ(device_.plays, 2);
}

TEST_F(PlayerLogicTest, ALoadWhilePlayingIsNoEndOfMelody) {
  Start(a_ + " " + b_ + " " + c_);
  device_.Advance(200);
  logic_->Timer();
  // At 200 of 500 ms the device is stopped by the load and not by its end, so the list must move
  // by one entry and not by two.
  logic_->Command(kCmdNext);
  Pump();
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(view_.title, "[b.mml] RINKA");
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  // The old melody's notice, had it come, is superseded.
  logic_->CompletionNotice();
  Pump();
  EXPECT_EQ(Index(), 1);
  // Choosing the next entry is the user's own act and clears auto-close, whereas reaching an entry
  // through the end of a melody keeps it.
  EXPECT_FALSE(logic_->AutoClose);
}

TEST_F(PlayerLogicTest, PreviousNextAndFirstWithTheirControls) {
  PlayerSettings s;
  s.AutoPlay = false;
  Start(a_ + " " + b_ + " " + c_, s);
  struct Step {
    int command;
    int index;
    bool previous, next;
  };
  // The rows run in one session, each from the index the row before left, so their order counts.
  // Previous is enabled above index 0 and next below the last index, here 2; a move past either
  // end leaves the index as it was.
  const Step steps[] = {
      {kCmdPrevious, 0, false, true},  // nothing before the first
      {kCmdNext, 1, true, true},      {kCmdNext, 2, true, false},
      {kCmdNext, 2, true, false},  // nothing after the last
      {kCmdPrevious, 1, true, true},  {kCmdFirst, 0, false, true},
  };
  for (const Step& st : steps) {
    logic_->Command(st.command);
    Pump();
    EXPECT_EQ(Index(), st.index) << st.command;
    EXPECT_EQ(view_.previous, st.previous) << st.command;
    EXPECT_EQ(view_.next, st.next) << st.command;
    EXPECT_EQ(view_.menuEnabled[kCmdPrevious], st.previous);
    EXPECT_EQ(view_.menuEnabled[kCmdFirst], st.previous);
    EXPECT_EQ(view_.menuEnabled[kCmdNext], st.next);
    // Shuffle does not depend on the position in the list, only on there being entries.
    EXPECT_TRUE(view_.menuEnabled[kCmdShuffle]);
    // Moving while stopped only loads.
    EXPECT_EQ(State(), SequencerPlayback::kClosed);
  }
  EXPECT_EQ(view_.title, "[a.mml] RINKA");
}

TEST_F(PlayerLogicTest, MovingWhilePlayingPlaysTheNewEntry) {
  Start(a_ + " " + b_);
  logic_->Command(kCmdNext);
  Pump();
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  EXPECT_EQ(view_.title, "[b.mml] RINKA");
  // One Play for a.mml at the start and one for b.mml after the move: a list command given while
  // playing carries the playing over to the new entry.
  EXPECT_EQ(device_.plays, 2);
}

TEST_F(PlayerLogicTest, PauseThenPlayContinuesStopThenPlayStartsOver) {
  PlayerSettings s;
  s.AutoClose = false;
  Start(c_, s);
  device_.Advance(700);
  logic_->Command(kCmdPause);
  EXPECT_EQ(State(), SequencerPlayback::kPaused);
  // The position must be read from the device before it is closed, since a closed FakeDevice
  // reports 0.
  EXPECT_EQ(logic_->playback().SequencerPosition, 700);
  EXPECT_FALSE(device_.open);  // a pause keeps only the position
  EXPECT_FALSE(view_.timer);
  logic_->Command(kCmdPlay);
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  // Opening a file sets the fake's position to 0, so 700 here shows that Play sought to the kept
  // position after opening again.
  EXPECT_EQ(device_.position, 700);
  device_.Advance(100);
  logic_->Command(kCmdStop);
  logic_->Command(kCmdPlay);
  // A stop, unlike a pause, drops the position: the melody stood at 800 and begins again at 0.
  EXPECT_EQ(device_.position, 0);
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
}

TEST_F(PlayerLogicTest, CtrlPlayWhilePausedConvertsAgainAndResumesThere) {
  Start(c_);
  device_.Advance(600);
  logic_->Command(kCmdPause);
  const std::vector<uint8_t> before = ReadFile(temp_.path());
  // The melody changed on disk and the settings too: Ctrl+Play reads it afresh.
  dir_.WriteText("c.mml", Mml(4, "Gamma"));
  logic_->converter().state.Velocity = 50;
  view_.control = true;
  logic_->Command(kCmdPlay);
  // The bytes differ for two reasons, the fourth note and the new velocity, both taken up only
  // because Ctrl makes Play convert again.
  EXPECT_NE(ReadFile(temp_.path()), before);
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  EXPECT_EQ(device_.position, 600);
  // Four quarter notes make 2000 ms where the melody first had 1500, yet the paused position of
  // 600 is kept.
  EXPECT_EQ(view_.rangeMax, 2000);
  // Without Ctrl the stream read last is written again unchanged.
  view_.control = false;
  logic_->Command(kCmdPause);
  dir_.WriteText("c.mml", Mml(1));
  logic_->Command(kCmdPlay);
  // The file on disk now holds one note, 500 ms, but a plain Play does not read it, so the range
  // stays at 2000.
  EXPECT_EQ(view_.rangeMax, 2000);
}

TEST_F(PlayerLogicTest, SeekingWhileStoppedThenPlayStartsThere) {
  PlayerSettings s;
  s.AutoPlay = false;
  Start(c_, s);
  logic_->Scroll(ScrollCode::ThumbTrack, 900);
  // Moving the bar while closed opens the melody and leaves it paused at the new place, so the
  // next Play resumes from there instead of starting over.
  EXPECT_EQ(State(), SequencerPlayback::kPaused);
  // SeekState is 2 for a seek begun while not playing, 1 for one begun while playing and 0 when
  // none is under way. It decides whether the release plays on.
  EXPECT_EQ(logic_->SeekState, 2);
  EXPECT_EQ(view_.rangeMax, 1500);
  EXPECT_EQ(view_.position, 900);
  // Both times are cut down to whole seconds: 900 ms shows as 0:00 and the length of 1500 ms as
  // 0:01.
  EXPECT_EQ(view_.timeText, "0:00 / 0:01");
  logic_->Scroll(ScrollCode::EndScroll);
  EXPECT_EQ(State(), SequencerPlayback::kPaused);  // only moved
  EXPECT_EQ(logic_->SeekState, 0);
  logic_->Command(kCmdPlay);
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  EXPECT_EQ(device_.position, 900);
}

TEST_F(PlayerLogicTest, AStoppedSeekStartsFromTheBeginningNotFromTheLastPosition) {
  const std::string long_ = dir_.WriteText("long.mml", Mml(60));
  Start(long_ + " " + a_);
  device_.Advance(5000);
  logic_->Timer();
  logic_->Command(kCmdStop);
  logic_->Scroll(ScrollCode::LineRight);
  // One step of 1000 from the beginning. Had the 5000 from before the stop been kept, this would
  // be 6000.
  EXPECT_EQ(logic_->playback().SequencerPosition, 1000);
}

TEST_F(PlayerLogicTest, DraggingWhilePlayingPausesAndResumesOnRelease) {
  Start(c_);
  device_.Advance(300);
  logic_->Scroll(ScrollCode::ThumbTrack, 1200);
  EXPECT_EQ(State(), SequencerPlayback::kPaused);
  // The first drag pauses the device, so from then on the state alone no longer tells that the
  // melody was playing. SeekState keeps that, and must stay 1 through further drags for the
  // release to resume.
  EXPECT_EQ(logic_->SeekState, 1);
  logic_->Scroll(ScrollCode::ThumbTrack, 1100);
  EXPECT_EQ(logic_->SeekState, 1);
  logic_->Scroll(ScrollCode::EndScroll);
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  // The last seek is to the last place dragged to, 1100, and not to the 1200 where the drag began.
  EXPECT_EQ(device_.seeks.back(), 1100);
  EXPECT_FALSE(logic_->AutoClose);
}

TEST_F(PlayerLogicTest, ArrowsStepASecondAndTheTroughTenWithinTheMelody) {
  Start(dir_.WriteText("long.mml", Mml(60)));  // 30 s
  // Nothing has been advanced yet, so the pause is at 0 and the steps below count from there.
  logic_->Command(kCmdPause);
  struct Step {
    ScrollCode code;
    int position;
  };
  // Each row starts from the position the row before left: 0 + 1000 + 10000 = 11000, then two
  // steps of 10000 back give 1000 and 0, not -9000. At the far end 29500 + 10000 is held to the
  // length, 30000.
  const Step steps[] = {
      {ScrollCode::LineLeft, 0},      {ScrollCode::LineRight, 1000},  {ScrollCode::PageRight, 11000},
      {ScrollCode::PageLeft, 1000},   {ScrollCode::PageLeft, 0},      {ScrollCode::ThumbTrack, 29500},
      {ScrollCode::PageRight, 30000}, {ScrollCode::LineRight, 30000}, {ScrollCode::Other, 30000},
  };
  for (const Step& st : steps) {
    // The same 29500 goes along with each code; the rows other than ThumbTrack show that it is
    // then ignored.
    logic_->Scroll(st.code, 29500);
    EXPECT_EQ(logic_->playback().SequencerPosition, st.position);
  }
  EXPECT_EQ(view_.position, 30000);
  EXPECT_EQ(view_.timeText, "0:30 / 0:30");
}

TEST_F(PlayerLogicTest, LeftAndRightSeekFiveSecondsAndPlayOnThere) {
  Start(dir_.WriteText("long.mml", Mml(60)));  // 30 s, playing
  device_.Advance(1200);
  logic_->KeyDown(0x4D, false);  // Right
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  // 1200 + 5000 = 6200. The seek stops the fake device, so the playing state above also shows that
  // it was started again.
  EXPECT_EQ(device_.seeks.back(), 6200);
  logic_->KeyDown(0x4B, false);  // Left
  logic_->KeyDown(0x4B, false);
  // Two steps back from 6200 give 1200 and then 0, since a position cannot fall below the start.
  EXPECT_EQ(device_.seeks.back(), 0);
  EXPECT_FALSE(logic_->AutoClose);
  // Stopped, it only moves; Play starts there.
  logic_->Command(kCmdStop);
  // From a stop the step counts from 0, so this lands at 1000, where Play then begins.
  logic_->SeekBy(kLineStepMs);  // the wheel's step
  EXPECT_EQ(State(), SequencerPlayback::kPaused);
  logic_->Command(kCmdPlay);
  EXPECT_EQ(device_.position, 1000);
}

TEST_F(PlayerLogicTest, ThePositionTextInMinutesAndSeconds) {
  // Each time is cut to whole seconds and formatted on its own, so the hours appear only on the
  // side that has reached one: 3599999 is 59:59 but 3600000 is 1:00:00. The largest int,
  // 2147483647 ms, is 2147483 s, or 596 h 31 min 23 s.
  struct Case {
    int position, length;
    const char* text;
  } cases[] = {
      {0, 0, "0:00 / 0:00"},
      {999, 1500, "0:00 / 0:01"},
      {59999, 60000, "0:59 / 1:00"},
      {189547, 213330, "3:09 / 3:33"},  // past 100 s, where the milliseconds were cut off
      {3599999, 3600000, "59:59 / 1:00:00"},
      {36000000, 36061000, "10:00:00 / 10:01:01"},
      {0x7FFFFFFF, 0x7FFFFFFF, "596:31:23 / 596:31:23"},
  };
  for (const Case& c : cases) EXPECT_EQ(PositionText(c.position, c.length), c.text);
}

TEST_F(PlayerLogicTest, ThePositionBarDoesNothingWithoutACurrentEntry) {
  Start("");
  logic_->Scroll(ScrollCode::LineRight);
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
  // Without an entry the scroll must end before it touches the device; the temporary file holds no
  // melody to open.
  EXPECT_EQ(device_.opens, 0);
}

TEST_F(PlayerLogicTest, TheTimeDisplayShowsTheTitleForTenTicksThenTheCounter) {
  Start(c_);
  EXPECT_EQ(view_.timeText, "Gamma");
  EXPECT_EQ(logic_->TitleCountdown, 10);
  // Ten timer steps count the title down and still show it; the eleventh, after the loop, is the
  // first to show the counter.
  for (int i = 0; i < 10; ++i) {
    device_.Advance(10);
    logic_->Timer();
    EXPECT_EQ(view_.timeText, "Gamma") << i;
  }
  device_.Advance(10);
  logic_->Timer();
  EXPECT_EQ(view_.timeText, "0:00 / 0:01");
  // Eleven advances of 10 ms. The steps in the loop move time on as well, even though the display
  // does not show it.
  EXPECT_EQ(view_.position, 110);
  // Without a title the counter shows at once.
  Start(b_);
  logic_->Timer();
  // b.mml has no title, so there is no countdown and the first timer step shows the counter, over
  // a length of 1000 ms.
  EXPECT_EQ(view_.timeText, "0:00 / 0:01");
}

TEST_F(PlayerLogicTest, AnUnknownFileLoadsAsSilenceAndPlayReportsTheError) {
  const std::string unknown = dir_.WriteText("x.doc", "whatever");
  Start(a_);
  logic_->Command(kCmdStop);
  // Load is called directly, past the play list, which would not accept this file.
  logic_->Load(unknown);
  EXPECT_EQ(view_.title, "RINKA");
  EXPECT_EQ(view_.timeText, "");
  EXPECT_EQ(view_.rangeMax, 0);
  EXPECT_TRUE(ReadFile(temp_.path()).empty());
  // The title of the melody before must go too, or it would be shown for a file that has none.
  EXPECT_TRUE(logic_->converter().state.Title.empty());
  logic_->Command(kCmdPlay);
  ASSERT_EQ(view_.errors.size(), 1u);
  // The box has three lines: what failed, the full path and the reason found when the file was
  // loaded.
  EXPECT_EQ(view_.errors[0], "ファイルを再生できません。\n" + unknown + "\nメロディのファイルではありません");
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
  // Play reports the failed load without opening the device, so the count stays at the one melody
  // from the start.
  EXPECT_EQ(device_.opens, 1);  // only the first melody's
}

TEST_F(PlayerLogicTest, ALoneMelodyThatCannotBePlayedKeepsTheWindowOpenAndSaysWhy) {
  const std::string empty = dir_.WriteText("empty.mml", "");
  Start(empty);
  // A list of one keeps the entry's name and reason in the title. With several entries and none
  // playable, a general line stands there instead.
  EXPECT_EQ(view_.title, "[empty.mml] ファイルが空です - RINKA");
  // A melody passed over by automatic play brings no box, only the title and lines for standard
  // error; the box belongs to Play pressed by the user.
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_EQ(view_.closes, 0);
  EXPECT_FALSE(logic_->AutoClose);
  EXPECT_EQ(view_.said, (std::vector<std::string>{"rinka: " + empty + ": file is empty, passed over",
                                                  "rinka: nothing in the list can be played"}));
  EXPECT_TRUE(ReadFile(temp_.path()).empty());
}

TEST_F(PlayerLogicTest, Keys) {
  // Each key with the keyboard's Ctrl at that moment.
  struct Case {
    // Each press as its key code and whether Ctrl is held at that moment.
    std::vector<std::pair<int, bool>> down;
    bool playing;
    std::vector<std::pair<int, int>> posted;
  };
  // The key 0x39 posts Play or Pause depending on the state. The others with a command behind Ctrl
  // post nothing without it, and what counts is Ctrl as held at the press, not an earlier press of
  // 0x1D.
  const Case cases[] = {
      {{{0x39, false}}, false, {{kCmdPlay, 0}}},
      {{{0x39, false}}, true, {{kCmdPause, 0}}},
      {{{0x34, false}}, true, {{kCmdStop, 0}}},
      {{{0x1D, true}, {0x14, true}}, false, {{kCmdFirst, 0}}},
      {{{0x1D, true}, {0x2F, true}}, false, {{kCmdClipboard, 0}}},
      {{{0x1D, true}, {0x30, true}}, false, {{kCmdPrevious, 0}}},
      {{{0x1D, true}, {0x31, true}}, false, {{kCmdNext, 0}}},
      {{{0x14, false}, {0x2F, false}, {0x30, false}, {0x31, false}}, false, {}},  // without Ctrl
      // Ctrl went down here and up in another window: N alone is N.
      {{{0x1D, true}, {0x31, false}, {0x30, false}}, false, {}},
      {{{0x10, false}}, false, {}},
  };
  for (const Case& c : cases) {
    PlayerSettings s;
    // Auto-play is used only to bring the player into the state the case asks for.
    s.AutoPlay = c.playing;
    Start(a_, s);
    for (const auto& [scan, control] : c.down) logic_->KeyDown(scan, control);
    // The queue is not pumped after the keys, so it still holds exactly what they posted. Start
    // has emptied it before.
    EXPECT_EQ(std::vector(view_.posted.begin(), view_.posted.end()), c.posted) << c.down.back().first;
    view_.posted.clear();
    logic_->KeyUp(0x1D);
    EXPECT_FALSE(logic_->ControlFlag);
  }
}

TEST_F(PlayerLogicTest, UserActionsClearAutoClose) {
  const auto scroll = [](PlayerLogic& l) { l.Scroll(ScrollCode::Other); };
  const std::vector<std::pair<const char*, std::function<void(PlayerLogic&)>>> actions = {
      {"pause", [](PlayerLogic& l) { l.Command(kCmdPause); }},
      {"open", [](PlayerLogic& l) { l.Command(kCmdOpen); }},
      {"about", [](PlayerLogic& l) { l.Command(kCmdAbout); }},
      {"repeat", [](PlayerLogic& l) { l.Command(kCmdRepeat); }},
      {"previous", [](PlayerLogic& l) { l.Command(kCmdPrevious); }},
      {"next", [](PlayerLogic& l) { l.Command(kCmdNext); }},
      {"first", [](PlayerLogic& l) { l.Command(kCmdFirst); }},
      {"always on top", [](PlayerLogic& l) { l.Command(kCmdAlwaysOnTop); }},
      {"the position bar", scroll},
  };
  for (const auto& [what, act] : actions) {
    // A fresh start for each action, since the flag once cleared would hide what the next action
    // does.
    Start(a_);
    ASSERT_TRUE(logic_->AutoClose);
    // No Pump follows, so the flag must be cleared within the call itself. For "open" the view has
    // no answer set, so even a cancelled dialog clears it.
    act(*logic_);
    EXPECT_FALSE(logic_->AutoClose) << what;
  }
  // Shuffling and playing while stopped keep it, as does Ctrl+V without text.
  PlayerSettings s;
  s.AutoPlay = false;
  Start(a_ + " " + b_, s);
  logic_->Command(kCmdShuffle);
  Pump();
  logic_->Command(kCmdPlay);
  // The view reports no text on the clipboard, so the command does nothing and counts as no
  // action.
  logic_->Command(kCmdClipboard);
  EXPECT_TRUE(logic_->AutoClose);
}

TEST_F(PlayerLogicTest, AlwaysOnTopToggles) {
  Start("");
  logic_->Command(kCmdAlwaysOnTop);
  EXPECT_TRUE(view_.onTop);
  EXPECT_TRUE(view_.menuChecked[kCmdAlwaysOnTop]);
  logic_->Command(kCmdAlwaysOnTop);
  EXPECT_FALSE(view_.onTop);
  EXPECT_FALSE(view_.menuChecked[kCmdAlwaysOnTop]);
}

TEST_F(PlayerLogicTest, ADialogOpenAtTheEndKeepsTheMelodyAndClearsAutoClose) {
  Start(a_ + " " + b_);
  // The notice arrives while a dialog is open, so the player neither moves on to b.mml nor closes
  // the window under it.
  view_.modal = true;
  PlayToEnd();
  EXPECT_EQ(Index(), 0);
  EXPECT_FALSE(logic_->AutoClose);
  EXPECT_EQ(view_.closes, 0);
}

TEST_F(PlayerLogicTest, DropsWithAndWithoutCtrl) {
  const std::string folder = dir_ / "f";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string f1 = dir_.WriteText("f/1.mml", Mml(1));
  const std::string f2 = dir_.WriteText("f/2.mml", Mml(1));
  // A melody one level further down; the expected lists leave it out, so a dropped folder gives
  // only the files directly in it.
  std::filesystem::create_directory(dir_ / "f/sub");
  dir_.WriteText("f/sub/3.mml", Mml(1));
  const std::string doc = dir_.WriteText("x.doc", "x");
  struct Case {
    const char* what;
    Paths dropped;
    bool control;
    Paths entries;
    int index;
    bool loaded;
  };
  // With Ctrl the new entries follow the two already there, so the first added has index 2. Where
  // nothing dropped is usable, list and index stay as they were, at 1 after the Next below.
  const Case cases[] = {
      {"a folder replaces the list", {folder}, false, {f1, f2}, 0, true},
      {"files with Ctrl are added and the first added plays", {c_, folder}, true, {a_, b_, c_, f1, f2}, 2, true},
      {"only unsupported files keep the list", {doc}, false, {a_, b_}, 1, false},
      {"only unsupported files with Ctrl", {doc}, true, {a_, b_}, 1, false},
      {"nothing dropped", {}, false, {a_, b_}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(a_ + " " + b_);
    logic_->Command(kCmdNext);
    Pump();
    // The device is shared by all the cases and its count never goes back, so only growth during
    // the drop is meaningful.
    const int opensBefore = device_.opens;
    logic_->Drop(c.dropped, c.control);
    Pump();
    EXPECT_EQ(logic_->playList().Entries(), c.entries);
    EXPECT_EQ(Index(), c.index);
    EXPECT_EQ(device_.opens > opensBefore, c.loaded);
    // True in each case: either a dropped entry has begun to play, or b.mml was left playing
    // undisturbed.
    EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  }
}

TEST_F(PlayerLogicTest, ADropWithoutAutoPlayOnlyLoads) {
  PlayerSettings s;
  s.AutoPlay = false;
  Start("", s);
  logic_->Drop({b_}, false);
  Pump();
  EXPECT_EQ(view_.title, "[b.mml] RINKA");
  // The drop loads the entry and sets its title, but auto-play off holds for drops as it does at
  // the start.
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
}

TEST_F(PlayerLogicTest, DropsStopAtAFullList) {
  PlayerSettings s;
  // The list holds at most two entries. One is taken by a.mml, so b.mml fits and c.mml is left
  // out, and the first added is at index 1.
  s.Files = 2;
  Start(a_, s);
  logic_->Drop({b_, c_}, true);
  EXPECT_EQ(logic_->playList().Entries(), (Paths{a_, b_}));
  EXPECT_EQ(Index(), 1);
}

TEST_F(PlayerLogicTest, TheOpenDialog) {
  const std::string list = dir_.WriteText("l.m3u", b_ + "\n" + c_ + "\n");
  struct Case {
    const char* what;
    std::optional<std::string> answer;
    bool control;
    Paths entries;
    int index;
    std::string title;
  };
  // Without Ctrl the choice replaces the list even when nothing in it is playable, which leaves it
  // empty with the plain title; a drop of such a file would keep the old list. A play list is
  // replaced by the entries it names.
  const Case cases[] = {
      {"cancelled", std::nullopt, false, {a_, b_}, 0, "[a.mml] RINKA"},
      {"a file replaces the list", c_, false, {c_}, 0, "[c.mml] RINKA"},
      {"with Ctrl it is added", c_, true, {a_, b_, c_}, 2, "[c.mml] RINKA"},
      {"a play list", list, false, {b_, c_}, 0, "[b.mml] RINKA"},
      {"nothing playable", dir_.WriteText("x.doc", ""), false, {}, 0, "RINKA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerSettings s;
    s.AutoPlay = false;
    Start(a_ + " " + b_, s);
    view_.answer = c.answer;
    view_.control = c.control;
    logic_->Command(kCmdOpen);
    Pump();
    // The dialog opens at the current entry, here the first, whether it is then answered or
    // cancelled.
    EXPECT_EQ(view_.askedFrom.back(), a_);
    EXPECT_EQ(logic_->playList().Entries(), c.entries);
    EXPECT_EQ(Index(), c.index);
    EXPECT_EQ(view_.title, c.title);
    EXPECT_EQ(State(), SequencerPlayback::kClosed);
  }
}

TEST_F(PlayerLogicTest, OpenWithCtrlOnAFullListDoesNothing) {
  PlayerSettings s;
  s.Files = 2;
  s.AutoPlay = false;
  Start(a_ + " " + b_, s);
  view_.answer = c_;
  view_.control = true;
  logic_->Command(kCmdOpen);
  // The dialog has an answer ready, but with both places taken there is no room to add it, and the
  // current entry is not loaded again either.
  EXPECT_EQ(logic_->playList().Entries(), (Paths{a_, b_}));
  EXPECT_EQ(view_.title, "[a.mml] RINKA");
}

TEST_F(PlayerLogicTest, PlayWithAnEmptyListAsksForAFileFirst) {
  Start("");
  view_.answer = b_;
  // Asking, loading and playing all happen within this one command, as no Pump follows it. The two
  // notes of b.mml give the range of 1000.
  logic_->Command(kCmdPlay);
  EXPECT_EQ(view_.askedFrom.size(), 1u);
  EXPECT_EQ(view_.title, "[b.mml] RINKA");
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  EXPECT_EQ(view_.rangeMax, 1000);
}

TEST_F(PlayerLogicTest, TheClipboardPlaysAsTheOnlyEntry) {
  Start(a_ + " " + b_);
  logic_->Command(kCmdClipboard);  // no text: nothing
  EXPECT_EQ(logic_->playList().Count(), 2);
  // The clipboard item is brought up to date when the menu opens, so the test opens it again after
  // the text has changed.
  logic_->MenuOpening();
  EXPECT_FALSE(view_.menuEnabled[kCmdClipboard]);

  view_.clipboardText = true;
  // The bytes come from the clipboard source, while the flag above is what lets the command begin.
  clipboard_.text = test_support::Text(Mml(2, "Clip"));
  logic_->converter().TxtFileAs = 2;  // read as MML
  logic_->MenuOpening();
  EXPECT_TRUE(view_.menuEnabled[kCmdClipboard]);
  logic_->Command(kCmdClipboard);
  Pump();
  // The entry is the constant kClipboardInput and not a path, and it replaces both files of the
  // list.
  EXPECT_EQ(logic_->playList().Entries(), Paths{kClipboardInput});
  EXPECT_EQ(view_.title, "[clip.txt] RINKA");
  EXPECT_EQ(view_.timeText, "Clip");
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  EXPECT_EQ(device_.length, 1000);
}

TEST_F(PlayerLogicTest, ShuffleKeepsTheEntriesAndLoadsTheFirst) {
  Start(a_ + " " + b_ + " " + c_);
  logic_->Command(kCmdShuffle);
  Pump();
  // A copy, since it is sorted further down. The index and the current entry must be checked
  // against the shuffled order first.
  Paths entries = logic_->playList().Entries();
  EXPECT_EQ(Index(), 0);
  EXPECT_EQ(logic_->CurrentEntryPath, entries[0]);
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  // Sorting takes the chance out of the comparison: a, b and c lie in one folder, so their paths
  // sort in that order.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (Paths{a_, b_, c_}));
  // A run of shuffles reaches more than one order.
  std::set<Paths> orders;
  for (int i = 0; i < 20; ++i) {
    // The list is reordered within the command itself, so the entries can be read without a Pump
    // in between.
    logic_->Command(kCmdShuffle);
    orders.insert(logic_->playList().Entries());
  }
  EXPECT_GT(orders.size(), 1u);
}

TEST_F(PlayerLogicTest, ShuffleOfAnEmptyListLoadsNothingPlayable) {
  Start("");
  logic_->Command(kCmdShuffle);
  Pump();
  EXPECT_EQ(view_.title, "RINKA");
  EXPECT_EQ(device_.plays, 0);
}

TEST_F(PlayerLogicTest, AFailedPlayShowsTheErrorAndClosesTheDevice) {
  Start(a_);
  logic_->Command(kCmdStop);
  // A file that cannot be opened any more.
  std::filesystem::remove(temp_.path());
  logic_->Command(kCmdPlay);
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
}

// ------------------------------------------------------------ entries that cannot be played

// A MIDI file the parser refuses, and a melody without a sound.
constexpr const char* kNotMidi = "this is no MIDI file";
// A tempo and no note: the text can be converted but gives a melody of length 0.
const std::string kSilent = "T120\n";

// Without a slash the search gives npos, and npos + 1 wraps to 0, so the whole string comes back.
std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

TEST_F(PlayerLogicTest, GoodAndBadEntriesInEveryOrderPlayTheGoodOnes) {
  const std::string bad = dir_.WriteText("bad.mid", kNotMidi);
  const std::string silent = dir_.WriteText("silent.mml", kSilent);
  Paths order{a_, b_, bad, silent};
  // next_permutation goes on only to greater orders, so starting from the sorted one is what makes
  // it visit all 24.
  std::sort(order.begin(), order.end());
  do {
    for (bool loop : {false, true}) {
      std::string line;
      Paths good;
      for (const std::string& e : order) {
        line += (line.empty() ? "" : " ") + e;
        // The good entries are kept in the order of the list, which is the order they must play
        // in.
        if (e == a_ || e == b_) good.push_back(NameOf(e));
      }
      SCOPED_TRACE(line + (loop ? " with repeat" : ""));
      PlayerSettings s;
      s.LoopPlay = loop;
      view_ = FakeView();
      Start(line, s);
      // The melodies that start, until the window closes or nothing plays.
      Paths played;
      // With repeat the melodies would go on without end, so six are enough; without it the window
      // closes after two.
      for (int i = 0; i < 6 && view_.closes == 0 && device_.playing; ++i) {
        played.push_back(NameOf(logic_->CurrentEntryPath));
        PlayToEnd();
      }
      Paths expected;
      // With repeat this gives the two good names in turn three times over, otherwise once each.
      for (std::size_t i = 0; expected.size() < (loop ? 6 : 2); ++i) expected.push_back(good[i % 2]);
      EXPECT_EQ(played, expected);
      EXPECT_EQ(view_.closes, loop ? 0 : 1);
      EXPECT_TRUE(view_.errors.empty());
      // Each bad entry said, and shown in the title for a moment, as the list came to it.
      ASSERT_FALSE(view_.notices.empty());
      // Each entry passed over yields one line for standard error and one notice in the title, so
      // the two counts agree however often the list goes round.
      EXPECT_EQ(view_.said.size(), view_.notices.size());
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(PlayerLogicTest, AListOfNothingPlayableStopsAfterOnePassAndStaysOpen) {
  const std::string bad = dir_.WriteText("bad.mid", kNotMidi);
  const std::string silent = dir_.WriteText("silent.mml", kSilent);
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "repeat on" : "repeat off");
    PlayerSettings s;
    // With repeat the first entry follows the last, so a search for something playable has to stop
    // after one pass or it would never return.
    s.LoopPlay = loop;
    view_ = FakeView();
    Start(bad + " " + silent, s);
    EXPECT_EQ(device_.plays, 0);
    // Each passed over once: one pass, not round and round.
    EXPECT_EQ(view_.notices, (Paths{"[bad.mid] MIDI ファイルとして読めません - RINKA",
                                    "[silent.mml] 再生できる音がありません（長さ 0） - RINKA"}));
    // The notices named each entry as it was passed over; what stays in the title is about the
    // list as a whole.
    EXPECT_EQ(view_.title, "再生できる曲がありません - RINKA");
    EXPECT_EQ(view_.said.back(), "rinka: nothing in the list can be played");
    EXPECT_EQ(view_.closes, 0);
    EXPECT_FALSE(logic_->AutoClose);
    EXPECT_TRUE(view_.errors.empty());
  }
}

TEST_F(PlayerLogicTest, AnEntryDeletedWhileQueuedIsPassedOver) {
  const std::string gone = dir_.WriteText("gone.mml", Mml(1));
  Start(a_ + " " + gone + " " + b_);
  // The file is removed after the list was made and while a.mml plays, so its absence comes to
  // light only when its turn comes.
  std::filesystem::remove(gone);
  PlayToEnd();
  EXPECT_EQ(logic_->CurrentEntryPath, b_);
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  // The same failure is told twice, in English for standard error and in Japanese in the title.
  EXPECT_EQ(view_.said, Paths{"rinka: " + gone + ": No such file or directory, passed over"});
  EXPECT_EQ(view_.notices, Paths{"[gone.mml] ファイルまたはフォルダが見つかりません - RINKA"});
  PlayToEnd();
  EXPECT_EQ(view_.closes, 1);
}

TEST_F(PlayerLogicTest, PlayPressedOnAnEntryThatCannotBePlayedNamesItAndWhy) {
  struct Case {
    const char* what;
    std::string name;
    std::function<void(const std::string&)> spoil;  // after the list was made
    std::string reason;
  };
  // Makes an action that overwrites the entry with the given text. The text is captured by value
  // because the action runs long after this call has returned.
  const auto write = [this](const std::string& text) {
    return [this, text](const std::string& p) { dir_.WriteText(NameOf(p), text); };
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"deleted", "gone.mml", [](const std::string& p) { std::filesystem::remove(p); },
       "ファイルまたはフォルダが見つかりません"},
      {"a FIFO in its place", "pipe.mml",
       [](const std::string& p) {
         std::filesystem::remove(p);
         // Opening a FIFO for reading normally waits for a writer, which is why the commands below
         // run under a time limit.
         test_support::MakeFifo(p);
       },
       "通常のファイルではありません（FIFO やデバイス）"},
      {"empty", "empty.mml", write(""), "ファイルが空です"},
      {"refused by the MIDI parser", "bad.mid", write(kNotMidi), "MIDI ファイルとして読めません"},
      {"no length", "silent.mml", write(kSilent), "再生できる音がありません（長さ 0）"},
      {"too large", "big.mid",
       [](const std::string& p) { std::filesystem::resize_file(p, std::uintmax_t(65) << 20); },
       "メロディのファイルとしては大きすぎます"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is good while the list is made, so it gets in as the second entry; it is spoiled
    // only afterwards.
    const std::string path = dir_.WriteText(c.name, Mml(1));
    PlayerSettings s;
    // With auto-play off, Next loads the bad entry without passing over it, so the Play that
    // follows is the user's own and must answer with a box.
    s.AutoPlay = false;
    view_ = FakeView();
    Start(a_ + " " + path, s);
    c.spoil(path);
    const bool inTime = test_support::FinishesWithin(5,
                                                     [&] {
                                                       logic_->Command(kCmdNext);
                                                       logic_->Command(kCmdPlay);
                                                     },
                                                     {path});
    EXPECT_TRUE(inTime);
    ASSERT_EQ(view_.errors.size(), 1u);
    EXPECT_EQ(view_.errors[0], "ファイルを再生できません。\n" + path + "\n" + c.reason);
    // OK leaves the list where it was.
    EXPECT_EQ(Index(), 1);
    EXPECT_EQ(State(), SequencerPlayback::kClosed);
    EXPECT_EQ(device_.plays, 0);
    // A notice would mean that the entry had been passed over as in automatic play.
    EXPECT_TRUE(view_.notices.empty());
    std::filesystem::remove(path);
  }
}

TEST_F(PlayerLogicTest, CtrlPlayWhilePausedOnAMelodyNowGoneStopsAndSaysSo) {
  Start(c_);
  device_.Advance(600);
  logic_->Command(kCmdPause);
  std::filesystem::remove(c_);
  view_.control = true;
  // Ctrl makes Play read the melody from disk again, so the missing file is an error here; a plain
  // Play would use the stream read before.
  logic_->Command(kCmdPlay);
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_EQ(view_.errors[0], "ファイルを再生できません。\n" + c_ + "\nファイルまたはフォルダが見つかりません");
  // The paused position is given up as well: the player ends closed, not paused on a melody it
  // cannot read.
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
  EXPECT_FALSE(device_.playing);
}

TEST_F(PlayerLogicTest, AFullTemporaryFolderIsSaidAsSuch) {
  const std::string full = dir_ / "full";
  std::filesystem::create_directory(full);
  const int held = test_support::InFullFolder(full, [&] {
    // A temporary file and a logic of their own, because the fixture's temporary file lies in dir_
    // and not in the full folder.
    TempFile temp("rinka", ".mid", full);
    PlayerSettings s;
    s.AutoPlay = false;
    PlayerLogic logic(s, device_, view_, temp);
    logic.Start(CommandLineOf(a_, logic.converter()));
    logic.Command(kCmdPlay);
    return view_.errors.size() == 1 &&
           view_.errors[0] ==
               "ファイルを再生できません。\n" + a_ + "\n一時ファイルに書き込めません: ディスクの空き容量が足りません";
  });
  // A negative result means that the full folder could not be set up, so nothing was tested;
  // otherwise 1 stands for a check that held.
  if (held < 0) GTEST_SKIP() << "no private file systems here (user namespaces)";
  EXPECT_EQ(held, 1);
  // Played at start, the melody is passed over, and the line on standard
  // error says why in English.
  const int told = test_support::InFullFolder(full, [&] {
    TempFile temp("rinka", ".mid", full);
    PlayerLogic logic(PlayerSettings{}, device_, view_, temp);
    // Only the first line said is compared, so lines from before must go.
    view_.said.clear();
    logic.Start(CommandLineOf(a_, logic.converter()));
    return !view_.said.empty() && view_.said[0] == "rinka: " + a_ + ": cannot write the temporary file " + temp.path() +
                                                       ": No space left on device, passed over";
  });
  EXPECT_EQ(told, 1);
}

TEST_F(PlayerLogicTest, AFifoWhereverAPathComesFromIsPassedOverAtOnce) {
  const std::string fifo = test_support::MakeFifo(dir_ / "pipe.mld");
  const std::string fifoList = test_support::MakeFifo(dir_ / "pipe.m3u");
  ASSERT_FALSE(fifo.empty());
  ASSERT_FALSE(fifoList.empty());
  // The list file itself can be read; it is the FIFO named on its first line that must be passed
  // over, leaving b.mml.
  const std::string list = dir_.WriteText("l.m3u", fifo + "\n" + b_ + "\n");
  struct Case {
    const char* what;
    std::function<void()> act;
    Paths entries;
  };
  PlayerSettings s;
  s.AutoPlay = false;
  // clang-format off
  const Case cases[] = {
      {"the command line", [&] { Start(fifo + " " + fifoList + " " + a_, s); }, {a_}},
      {"a play list's line", [&] { Start(list, s); }, {b_}},
      {"a drop", [&] {
         Start(a_, s);
         // Nothing dropped is usable, so the list made at the start stays.
         logic_->Drop({fifo, fifoList}, false);
       }, {a_}},
      {"the open dialog", [&] {
         Start(a_, s);
         view_.answer = fifo;
         // Opened without Ctrl, the choice replaces the list, and as a FIFO is no entry the list
         // ends up empty, unlike after the drop.
         logic_->Command(kCmdOpen);
       }, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view_ = FakeView();
    // The limit covers the whole action, the start included, so a read that waits on either FIFO
    // shows as a failure.
    EXPECT_TRUE(test_support::FinishesWithin(5, c.act, {fifo, fifoList}));
    Pump();
    EXPECT_EQ(logic_->playList().Entries(), c.entries);
  }
}

TEST_F(PlayerLogicTest, TheCommandLineSaysWhatItPassedOver) {
  const std::string readme = dir_.WriteText("README.md", "x");
  PlayerSettings s;
  s.AutoPlay = false;
  // The / binds tighter than the +, so the path of gone.mml is joined first and then appended to
  // the line. The file is never made, while README.md exists but is no melody.
  Start(a_ + " " + dir_ / "gone.mml" + " " + readme + " " + b_, s);
  EXPECT_EQ(logic_->playList().Entries(), (Paths{a_, b_}));
  EXPECT_EQ(view_.said, (Paths{"rinka: " + dir_ / "gone.mml" + ": no such file or folder, passed over",
                               "rinka: " + readme + ": not a melody file, passed over"}));
}

TEST_F(PlayerLogicTest, NoSoundAtAllIsSaidInTheBox) {
  // Makes Ready fail, which concerns the device and not the entry.
  device_.noSound = true;
  Start(a_);
  // One box, even though it was automatic play: no other entry could sound either, so a.mml is not
  // passed over. The box gives the reason in Japanese, and the device's own English text goes to
  // standard error.
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_EQ(view_.errors[0],
            "ファイルを再生できません。\n" + a_ + "\nSoundFont（音色データ）を読み込めないため、音を出せません。");
  EXPECT_EQ(view_.said, Paths{"rinka: cannot load the SoundFont"});
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
}

TEST_F(PlayerLogicTest, FileNamesInTheTitleAreReadableWhateverTheirEncoding) {
  // A name that is valid UTF-8 is shown as it is, one that reads as CP932 is converted, and bytes
  // that fit neither are written out as \x and two hex digits.
  struct Case {
    std::string name, title;
  } cases[] = {
      {"曲.mml", "[曲.mml] RINKA"},
      {"\x8B\xC8.mml", "[曲.mml] RINKA"},  // CP932
      {"\xFF\x01.mml", "[\\xFF\\x01.mml] RINKA"},
  };
  PlayerSettings s;
  s.AutoPlay = false;
  for (const Case& c : cases) {
    Start(dir_.WriteText(c.name, Mml(1)), s);
    EXPECT_EQ(view_.title, c.title);
  }
}

TEST_F(PlayerLogicTest, TheFocusBackWithoutCtrlClearsTheCtrlFlag) {
  Start(a_);
  logic_->KeyDown(0x1D, true);
  // Ctrl is still held when the focus returns, so the flag stays. Its release may have gone to
  // another window, which is why the focus without Ctrl clears it.
  logic_->FocusIn(true);
  EXPECT_TRUE(logic_->ControlFlag);
  logic_->FocusIn(false);
  EXPECT_FALSE(logic_->ControlFlag);
}

}  // namespace
}  // namespace tonbo
