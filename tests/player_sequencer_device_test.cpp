// The player's states over the real FluidSynth sequencer, rendered offline
// block by block: a melody that plays to its end is taken as the end
// exactly once (the position read at the notice is the length), a pause
// and a resume keep the position, and a file that is no melody is passed
// over without the sequencer ever opening it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <optional>
#include <string>

#include "platform/sequencer.h"
#include "platform/temp_file.h"
#include "player/player_logic.h"
#include "player/sequencer_device.h"
#include "tests/platform_fixtures.h"
#include "tests/player_fakes.h"
#include "tests/test_support.h"

using namespace tonbo::rinka;

namespace tonbo {
namespace {

using test_support::CommandLineOf;
using test_support::TempDir;

// Render depends on this rate: 480 frames at 48000 a second are exactly 10 ms, the step by which
// it counts.
constexpr int kRate = 48000;

// Keeps what the tests check and ignores the rest. Its answers are fixed: no file chosen, no Ctrl
// held, no clipboard text, no dialog open.
class RecordingView final : public PlayerView {
 public:
  void SetTitle(const std::string& text) override { titles.push_back(text); }
  void ShowTitleNotice(const std::string&) override {}
  void Say(const std::string& line) override { said.push_back(line); }
  void SetTimeText(const std::string&) override {}
  void SetPositionRange(int) override {}
  void SetPosition(int) override {}
  void SetPreviousButton(bool) override {}
  void SetNextButton(bool) override {}
  void SetMenuItemEnabled(int, bool) override {}
  void SetMenuItemChecked(int, bool) override {}
  void SetAlwaysOnTop(bool) override {}
  void StartPositionTimer() override {}
  void StopPositionTimer() override {}
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowAbout() override {}
  // Queued, not run at once, so the logic is never entered again from inside its own call. Pump
  // delivers the queue.
  void PostCommand(int id, int lParam) override { posted.push_back({id, lParam}); }
  void CloseWindow() override { ++closes; }
  std::optional<std::string> AskForFile(const std::string&) override { return std::nullopt; }
  bool ControlKeyHeld() const override { return false; }
  bool ClipboardHasText() const override { return false; }
  bool ModalDialogOpen() const override { return false; }

  std::vector<std::string> titles, errors, said;
  std::deque<std::pair<int, int>> posted;
  int closes = 0;
};

class PlayerOverSequencerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(testing::kTimGM6mb, R_OK) != 0) GTEST_SKIP() << "TimGM6mb is not installed";
    ASSERT_TRUE(sequencer_.LoadSoundFont());
  }
  // Each command is taken off the queue before it runs, because running it may post more; those
  // are handled in the same call. logic_ must be set by then.
  void Pump() {
    while (!view_.posted.empty()) {
      const auto [id, lParam] = view_.posted.front();
      view_.posted.pop_front();
      logic_->Command(id, lParam);
    }
  }
  // Renders `ms`, bringing the completion notice after every block as the
  // wake would; returns how many times playing ended.
  int Render(int ms) {
    // Two channels of 480 frames, one 10 ms block. Render(300) therefore mixes 30 blocks.
    float block[2 * 480];
    int ends = 0;
    for (int done = 0; done < ms; done += 10) {
      sequencer_.Mix(block, 480);
      // The state is read before the notice, so only a change from playing to closed counts as an
      // end. Pump comes after the count: a posted command may start the next melody, and its
      // playing state would hide the end.
      const bool playing = logic_->playback().SequencerState == SequencerPlayback::kPlaying;
      logic_->CompletionNotice();
      if (playing && logic_->playback().SequencerState == SequencerPlayback::kClosed) ++ends;
      Pump();
    }
    return ends;
  }

  TempDir dir_;
  TempFile temp_{"rinka", ".mid", dir_.File("")};
  Sequencer sequencer_{kRate, testing::kTimGM6mb};
  SequencerDevice device_{sequencer_};
  RecordingView view_;
  // Declared last, so it is destroyed first, before the device, view and temporary file handed to
  // it. Empty until a test emplaces it.
  std::optional<PlayerLogic> logic_;
};

TEST_F(PlayerOverSequencerTest, EachMelodyEndsOnceAndTheNextPlays) {
  const std::string a = dir_.WriteText("a.mml", "T240 O5 C8 D8\n");
  const std::string b = dir_.WriteText("b.mml", "T240 O5 E8\n");
  logic_.emplace(PlayerSettings{}, device_, view_, temp_);
  // The command line is read with the logic's own converter, so the logic has to exist first.
  logic_->Start(CommandLineOf(a + " " + b, logic_->converter()));
  Pump();
  ASSERT_EQ(logic_->playback().SequencerState, SequencerPlayback::kPlaying);
  // At 240 a quarter note is 250 ms and an eighth 125 ms, so C8 D8 make 250.
  EXPECT_EQ(logic_->playback().SequencerLength, 250);
  // a (250 ms), then b (125 ms), then the window closes.
  EXPECT_EQ(Render(300), 1);
  EXPECT_EQ(logic_->playList().Index, 1);
  EXPECT_EQ(view_.titles.back(), "[b.mml] RINKA");
  EXPECT_EQ(logic_->playback().SequencerLength, 125);
  EXPECT_EQ(view_.closes, 0);
  // The first 300 ms left b about 50 ms in, so its 125 ms end falls in this call. The blocks after
  // that find the player closed and must not end or close anything again.
  EXPECT_EQ(Render(300), 1);
  EXPECT_EQ(view_.closes, 1);
  EXPECT_EQ(logic_->playback().SequencerPosition, logic_->playback().SequencerLength);
  EXPECT_TRUE(view_.errors.empty());
}

TEST_F(PlayerOverSequencerTest, PauseAndResumeKeepThePosition) {
  const std::string a = dir_.WriteText("a.mml", "T120 O5 C4 D4\n");
  logic_.emplace(PlayerSettings{}, device_, view_, temp_);
  logic_->Start(CommandLineOf(a, logic_->converter()));
  Pump();
  Render(300);
  logic_->Command(kCmdPause);
  const int paused = logic_->playback().SequencerPosition;
  // Two blocks of tolerance.
  EXPECT_NEAR(paused, 300, 20);
  logic_->Command(kCmdPlay);
  // Nothing has been mixed since the resume, so the position must match exactly.
  EXPECT_EQ(sequencer_.PositionMs(), paused);
  Render(100);
  // The view's timer does nothing, so its tick is given by hand before the stored position is
  // read.
  logic_->Timer();
  EXPECT_NEAR(logic_->playback().SequencerPosition, paused + 100, 20);
  // About 400 of the 1000 ms have played; 700 more are enough to pass the end once.
  EXPECT_EQ(Render(700), 1);
  EXPECT_EQ(logic_->playback().SequencerPosition, 1000);
}

TEST_F(PlayerOverSequencerTest, AFileThatIsNoMelodyIsPassedOverUnopened) {
  const std::string doc = dir_.WriteText("a.doc", "x");
  logic_.emplace(PlayerSettings{}, device_, view_, temp_);
  logic_->Start(CommandLineOf(doc, logic_->converter()));
  Pump();
  // The refusal appears in the title and not in an error box.
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_EQ(view_.titles.back(), "[a.doc] メロディのファイルではありません - RINKA");
  EXPECT_FALSE(sequencer_.IsOpen());
  EXPECT_EQ(logic_->playback().SequencerState, SequencerPlayback::kClosed);
}

}  // namespace
}  // namespace tonbo
