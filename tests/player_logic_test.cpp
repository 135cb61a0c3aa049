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
#include "player/player_logic.h"
#include "tests/imelody_fixtures.h"
#include "tests/platform_fixtures.h"
#include "tests/player_fakes.h"
#include "tests/smf_heard.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using test_support::FakeDevice;
using test_support::ReadFile;
using test_support::TempDir;
using Paths = std::vector<std::string>;

class FakeView final : public PlayerView {
 public:
  void SetTitle(const std::string& text) override { title = text; }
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
  void PostCommand(int id, int lParam) override { posted.push_back({id, lParam}); }
  void CloseWindow() override { ++closes; }
  std::optional<std::string> AskForFile(const std::string& start) override {
    askedFrom.push_back(start);
    return answer;
  }
  bool ControlKeyHeld() const override { return control; }
  bool ClipboardHasText() const override { return clipboardText; }
  bool ModalDialogOpen() const override { return modal; }

  std::string title, timeText;
  int rangeMax = -1, position = -1;
  bool previous = true, next = true, onTop = false, timer = false;
  std::map<int, bool> menuEnabled, menuChecked;
  std::vector<std::string> errors;
  int abouts = 0, closes = 0;
  std::deque<std::pair<int, int>> posted;
  std::optional<std::string> answer;
  std::vector<std::string> askedFrom;
  bool control = false, clipboardText = false, modal = false;
};

class FakeClipboard final : public ClipboardTextSource {
 public:
  std::optional<std::vector<uint8_t>> ReadClipboardText() override { return text; }
  std::optional<std::vector<uint8_t>> text;
};

// A short MML melody: `quarters` quarter notes at 120, so 500 ms each.
std::string Mml(int quarters, const std::string& title = "") {
  std::string text = title.empty() ? "" : "'" + title + "'\n";
  text += "T120 O4 ";
  for (int i = 0; i < quarters; ++i) text += "C4 ";
  return text + "\n";
}

class PlayerLogicTest : public ::testing::Test {
 protected:
  // Melodies a.mml, b.mml and c.mml of 1, 2 and 3 quarter notes.
  void SetUp() override {
    a_ = dir_.WriteText("a.mml", Mml(1, "Alpha"));
    b_ = dir_.WriteText("b.mml", Mml(2));
    c_ = dir_.WriteText("c.mml", Mml(3, "Gamma"));
  }

  PlayerLogic& Start(const std::string& line, PlayerSettings settings = {}) {
    logic_.emplace(settings, device_, view_, dir_ / "rinka.mid");
    logic_->converter().SetClipboard(&clipboard_);
    logic_->SetTickSource([] { return 12345u; });
    logic_->Start({false, line});
    Pump();
    return *logic_;
  }
  // The message loop: every posted command in turn.
  void Pump() {
    while (!view_.posted.empty()) {
      const auto [id, lParam] = view_.posted.front();
      view_.posted.pop_front();
      logic_->Command(id, lParam);
    }
  }
  // Plays on until the melody ends, then brings the notice and pumps.
  void PlayToEnd() {
    ASSERT_TRUE(device_.playing);
    while (!device_.Advance(100)) logic_->Timer();
    logic_->CompletionNotice();
    Pump();
  }
  int State() const { return logic_->playback().SequencerState; }
  int Index() const { return logic_->playList().Index; }

  TempDir dir_;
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
  EXPECT_EQ(view_.rangeMax, 500);
  EXPECT_TRUE(view_.timer);
  EXPECT_TRUE(logic_->AutoClose);
  // What plays is the melody converted into the temporary file.
  EXPECT_EQ(device_.openedBytes, ReadFile(dir_ / "rinka.mid"));
}

TEST_F(PlayerLogicTest, WithoutAutoPlayTheFirstEntryIsOnlyLoaded) {
  PlayerSettings s;
  s.AutoPlay = false;
  Start(a_, s);
  EXPECT_EQ(view_.title, "[a.mml] RINKA");
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
  EXPECT_EQ(device_.plays, 0);
}

TEST_F(PlayerLogicTest, AnEmptyCommandLineClearsAutoClose) {
  Start("");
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
  ASSERT_EQ(ParseMidiSong(ReadFile(dir_ / "rinka.mid"), 1000, song), "");
  bool program = false, note = false;
  for (const MidiEvent& e : song.events) {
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
  EXPECT_EQ(ReadFile(dir_ / "rinka.mid"), bytes);
}

TEST_F(PlayerLogicTest, AnIMelodyFilePlaysWholeAndEveryMelodyTakesKeySpeedAndVolume) {
  using namespace mld_test;
  // A chord on channel 0 and a note on channel 1 at once: the line keeps one note.
  const Bytes mld = MldFile(1, {}, {Cat({Meta(0, 0xC3, 120), NoteEv(0, 0, 12, 48), NoteEv(0, 0, 16, 48),
                                         NoteEv(0, 1, 24, 24), EndEv(48)})});
  const std::string mldPath = dir_ / "chords.mld";
  dir_.Write("chords.mld", mld);
  const std::string midPath = dir_ / "drums.mid";
  dir_.Write("drums.mid", testing::Smf(0, 480, {testing::Track().Tempo(0, 600000).Note(0, 60, 480, 100)
                                                    .Event(0, {0x99, 36, 80}).Event(240, {0x89, 36, 0}).End(0)}));
  struct Case {
    std::string path;
    int key, speed, volume;
    std::vector<std::tuple<int, int, int>> noteOns;
    std::vector<uint32_t> tempos;
  };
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
    const test_support::SmfHeard t = test_support::HeardOf(ReadFile(dir_ / "rinka.mid"));
    EXPECT_EQ(t.noteOns, c.noteOns) << c.path << " key " << c.key;
    EXPECT_EQ(t.tempos, c.tempos) << c.path << " speed " << c.speed;
  }
}

TEST_F(PlayerLogicTest, ThreeEntriesEndOfMelodyTable) {
  struct Case {
    const char* what;
    bool loop;
    bool autoClose;
    int closes;          // after the third melody
    int indexAfter;      // the entry loaded after the third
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
    view_ = FakeView();
    Start(a_ + " " + b_ + " " + c_, s);
    std::vector<std::string> titles{view_.title};
    for (int i = 0; i < 3; ++i) {
      PlayToEnd();
      titles.push_back(view_.title);
    }
    EXPECT_EQ(titles[1], "[b.mml] RINKA");
    EXPECT_EQ(titles[2], "[c.mml] RINKA");
    EXPECT_EQ(view_.closes, c.closes);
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
  EXPECT_EQ(device_.plays, 2);
  EXPECT_EQ(view_.closes, 0);
  logic_->Command(kCmdRepeat);  // repeat off; clears auto-close too
  EXPECT_FALSE(view_.menuChecked[kCmdRepeat]);
  PlayToEnd();
  EXPECT_EQ(view_.closes, 0);
  EXPECT_EQ(State(), SequencerPlayback::kClosed);

  view_ = FakeView();
  Start(a_);
  PlayToEnd();
  EXPECT_EQ(view_.closes, 1);
}

TEST_F(PlayerLogicTest, StopDuringTheLastMelodyKeepsTheWindowAndClearsAutoClose) {
  Start(a_ + " " + b_);
  PlayToEnd();
  ASSERT_EQ(Index(), 1);
  device_.Advance(100);
  logic_->Timer();
  logic_->Command(kCmdStop);
  EXPECT_EQ(view_.closes, 0);
  EXPECT_FALSE(logic_->AutoClose);
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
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
  Pump();
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(device_.plays, 2);
}

TEST_F(PlayerLogicTest, ALoadWhilePlayingIsNoEndOfMelody) {
  Start(a_ + " " + b_ + " " + c_);
  device_.Advance(200);
  logic_->Timer();
  logic_->Command(kCmdNext);
  Pump();
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(view_.title, "[b.mml] RINKA");
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  // The old melody's notice, had it come, is superseded.
  logic_->CompletionNotice();
  Pump();
  EXPECT_EQ(Index(), 1);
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
  const Step steps[] = {
      {kCmdPrevious, 0, false, true},  // nothing before the first
      {kCmdNext, 1, true, true},       {kCmdNext, 2, true, false},
      {kCmdNext, 2, true, false},  // nothing after the last
      {kCmdPrevious, 1, true, true},   {kCmdFirst, 0, false, true},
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
  EXPECT_EQ(device_.plays, 2);
}

TEST_F(PlayerLogicTest, PauseThenPlayContinuesStopThenPlayStartsOver) {
  PlayerSettings s;
  s.AutoClose = false;
  Start(c_, s);
  device_.Advance(700);
  logic_->Command(kCmdPause);
  EXPECT_EQ(State(), SequencerPlayback::kPaused);
  EXPECT_EQ(logic_->playback().SequencerPosition, 700);
  EXPECT_FALSE(device_.open);  // a pause keeps only the position
  EXPECT_FALSE(view_.timer);
  logic_->Command(kCmdPlay);
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  EXPECT_EQ(device_.position, 700);
  device_.Advance(100);
  logic_->Command(kCmdStop);
  logic_->Command(kCmdPlay);
  EXPECT_EQ(device_.position, 0);
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
}

TEST_F(PlayerLogicTest, CtrlPlayWhilePausedConvertsAgainAndResumesThere) {
  Start(c_);
  device_.Advance(600);
  logic_->Command(kCmdPause);
  const std::vector<uint8_t> before = ReadFile(dir_ / "rinka.mid");
  // The melody changed on disk and the settings too: Ctrl+Play reads it afresh.
  dir_.WriteText("c.mml", Mml(4, "Gamma"));
  logic_->converter().state.Velocity = 50;
  view_.control = true;
  logic_->Command(kCmdPlay);
  EXPECT_NE(ReadFile(dir_ / "rinka.mid"), before);
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  EXPECT_EQ(device_.position, 600);
  EXPECT_EQ(view_.rangeMax, 2000);
  // Without Ctrl the stream read last is written again unchanged.
  view_.control = false;
  logic_->Command(kCmdPause);
  dir_.WriteText("c.mml", Mml(1));
  logic_->Command(kCmdPlay);
  EXPECT_EQ(view_.rangeMax, 2000);
}

TEST_F(PlayerLogicTest, SeekingWhileStoppedThenPlayStartsThere) {
  PlayerSettings s;
  s.AutoPlay = false;
  Start(c_, s);
  logic_->Scroll(ScrollCode::ThumbTrack, 900);
  EXPECT_EQ(State(), SequencerPlayback::kPaused);
  EXPECT_EQ(logic_->SeekState, 2);
  EXPECT_EQ(view_.rangeMax, 1500);
  EXPECT_EQ(view_.position, 900);
  EXPECT_EQ(view_.timeText, " 900 / 1500");
  logic_->Scroll(ScrollCode::EndScroll);
  EXPECT_EQ(State(), SequencerPlayback::kPaused);  // only moved
  EXPECT_EQ(logic_->SeekState, 0);
  logic_->Command(kCmdPlay);
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  EXPECT_EQ(device_.position, 900);
}

TEST_F(PlayerLogicTest, AStoppedSeekStartsFromTheBeginningNotFromTheLastPosition) {
  Start(c_ + " " + a_);
  device_.Advance(1000);
  logic_->Timer();
  logic_->Command(kCmdStop);
  logic_->Scroll(ScrollCode::PageRight);
  EXPECT_EQ(logic_->playback().SequencerPosition, 10);
}

TEST_F(PlayerLogicTest, DraggingWhilePlayingPausesAndResumesOnRelease) {
  Start(c_);
  device_.Advance(300);
  logic_->Scroll(ScrollCode::ThumbTrack, 1200);
  EXPECT_EQ(State(), SequencerPlayback::kPaused);
  EXPECT_EQ(logic_->SeekState, 1);
  logic_->Scroll(ScrollCode::ThumbTrack, 1100);
  EXPECT_EQ(logic_->SeekState, 1);
  logic_->Scroll(ScrollCode::EndScroll);
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  EXPECT_EQ(device_.seeks.back(), 1100);
  EXPECT_FALSE(logic_->AutoClose);
}

TEST_F(PlayerLogicTest, ArrowsAndPagesStepByOneAndTenWithinTheMelody) {
  Start(a_);
  logic_->Command(kCmdPause);
  struct Step {
    ScrollCode code;
    int position;
  };
  const Step steps[] = {
      {ScrollCode::LineLeft, 0},    {ScrollCode::LineRight, 1},   {ScrollCode::PageRight, 11},
      {ScrollCode::PageLeft, 1},    {ScrollCode::PageLeft, 0},    {ScrollCode::ThumbTrack, 495},
      {ScrollCode::PageRight, 500}, {ScrollCode::LineRight, 500}, {ScrollCode::Other, 500},
  };
  for (const Step& st : steps) {
    logic_->Scroll(st.code, 495);
    EXPECT_EQ(logic_->playback().SequencerPosition, st.position);
  }
  EXPECT_EQ(view_.position, 500);
}

TEST_F(PlayerLogicTest, ThePositionBarDoesNothingWithoutACurrentEntry) {
  Start("");
  logic_->Scroll(ScrollCode::LineRight);
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
  EXPECT_EQ(device_.opens, 0);
}

TEST_F(PlayerLogicTest, TheTimeDisplayShowsTheTitleForTenTicksThenTheCounter) {
  Start(c_);
  EXPECT_EQ(view_.timeText, "Gamma");
  EXPECT_EQ(logic_->TitleCountdown, 10);
  for (int i = 0; i < 10; ++i) {
    device_.Advance(10);
    logic_->Timer();
    EXPECT_EQ(view_.timeText, "Gamma") << i;
  }
  device_.Advance(10);
  logic_->Timer();
  EXPECT_EQ(view_.timeText, " 110 / 1500");
  EXPECT_EQ(view_.position, 110);
  // Without a title the counter shows at once.
  Start(b_);
  logic_->Timer();
  EXPECT_EQ(view_.timeText, "   0 / 1000");
}

TEST_F(PlayerLogicTest, AnUnknownFileLoadsAsSilenceAndPlayReportsTheError) {
  const std::string unknown = dir_.WriteText("x.doc", "whatever");
  Start(a_);
  logic_->Command(kCmdStop);
  logic_->Load(unknown);
  EXPECT_EQ(view_.title, "RINKA");
  EXPECT_EQ(view_.timeText, "");
  EXPECT_EQ(view_.rangeMax, 0);
  EXPECT_TRUE(ReadFile(dir_ / "rinka.mid").empty());
  EXPECT_TRUE(logic_->converter().state.Title.empty());
  logic_->Command(kCmdPlay);
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_EQ(view_.errors[0], "the file is empty");
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
}

TEST_F(PlayerLogicTest, AnUnreadableMelodyLoadsAsSilenceWithItsName) {
  const std::string empty = dir_.WriteText("empty.mml", "");
  Start(empty);
  EXPECT_EQ(view_.title, "[empty.mml] RINKA");
  EXPECT_EQ(view_.errors, (std::vector<std::string>{"the file is empty"}));
  EXPECT_TRUE(ReadFile(dir_ / "rinka.mid").empty());
}

TEST_F(PlayerLogicTest, Keys) {
  struct Case {
    std::vector<int> down;
    bool playing;
    std::vector<std::pair<int, int>> posted;
  };
  const Case cases[] = {
      {{0x39}, false, {{kCmdPlay, 0}}},
      {{0x39}, true, {{kCmdPause, 0}}},
      {{0x34}, true, {{kCmdStop, 0}}},
      {{0x1D, 0x14}, false, {{kCmdFirst, 0}}},
      {{0x1D, 0x2F}, false, {{kCmdClipboard, 0}}},
      {{0x1D, 0x30}, false, {{kCmdPrevious, 0}}},
      {{0x1D, 0x31}, false, {{kCmdNext, 0}}},
      {{0x14, 0x2F, 0x30, 0x31}, false, {}},  // without Ctrl
      {{0x10}, false, {}},
  };
  for (const Case& c : cases) {
    PlayerSettings s;
    s.AutoPlay = c.playing;
    Start(a_, s);
    for (int scan : c.down) logic_->KeyDown(scan);
    EXPECT_EQ(std::vector(view_.posted.begin(), view_.posted.end()), c.posted) << c.down.back();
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
    Start(a_);
    ASSERT_TRUE(logic_->AutoClose);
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
    const int opensBefore = device_.opens;
    logic_->Drop(c.dropped, c.control);
    Pump();
    EXPECT_EQ(logic_->playList().Entries(), c.entries);
    EXPECT_EQ(Index(), c.index);
    EXPECT_EQ(device_.opens > opensBefore, c.loaded);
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
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
}

TEST_F(PlayerLogicTest, DropsStopAtAFullList) {
  PlayerSettings s;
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
  EXPECT_EQ(logic_->playList().Entries(), (Paths{a_, b_}));
  EXPECT_EQ(view_.title, "[a.mml] RINKA");
}

TEST_F(PlayerLogicTest, PlayWithAnEmptyListAsksForAFileFirst) {
  Start("");
  view_.answer = b_;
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
  logic_->MenuOpening();
  EXPECT_FALSE(view_.menuEnabled[kCmdClipboard]);

  view_.clipboardText = true;
  clipboard_.text = test_support::Text(Mml(2, "Clip"));
  logic_->converter().TxtFileAs = 2;  // read as MML
  logic_->MenuOpening();
  EXPECT_TRUE(view_.menuEnabled[kCmdClipboard]);
  logic_->Command(kCmdClipboard);
  Pump();
  EXPECT_EQ(logic_->playList().Entries(), Paths{"clip.txt"});
  EXPECT_EQ(view_.title, "[clip.txt] RINKA");
  EXPECT_EQ(view_.timeText, "Clip");
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  EXPECT_EQ(device_.length, 1000);
}

TEST_F(PlayerLogicTest, ShuffleKeepsTheEntriesAndLoadsTheFirst) {
  Start(a_ + " " + b_ + " " + c_);
  logic_->Command(kCmdShuffle);
  Pump();
  Paths entries = logic_->playList().Entries();
  EXPECT_EQ(Index(), 0);
  EXPECT_EQ(logic_->CurrentEntryPath, entries[0]);
  EXPECT_EQ(State(), SequencerPlayback::kPlaying);
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (Paths{a_, b_, c_}));
  // A run of shuffles reaches more than one order.
  std::set<Paths> orders;
  for (int i = 0; i < 20; ++i) {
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
  std::filesystem::remove(dir_ / "rinka.mid");
  logic_->Command(kCmdPlay);
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_EQ(State(), SequencerPlayback::kClosed);
}

}  // namespace
}  // namespace tonbo
