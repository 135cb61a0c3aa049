// tonbo's sound commands: rendering a melody to a WAVE file, playing
// melodies on the (dummy) audio device, their errors and Ctrl+C.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "cli/play_render.h"
#include "platform/temp_file.h"
#include "platform/wave_file.h"
#include "tests/platform_fixtures.h"

namespace tonbo {
namespace {

using testing::Smf;
using testing::Track;

class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    ::setenv(name, value, 1);
  }
  ~Env() { had_ ? ::setenv(name_.c_str(), old_.c_str(), 1) : ::unsetenv(name_.c_str()); }

 private:
  std::string name_, old_;
  bool had_ = false;
};

class SoundCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(testing::kTimGM6mb, R_OK) != 0) GTEST_SKIP() << "TimGM6mb is not installed";
  }
  // A square-lead note of `quarters` quarters at 120, after a rest of `rest` ticks.
  std::string Melody(int quarters, uint32_t rest = 480) {
    files_.push_back(std::make_unique<TempFile>("commands", ".mid"));
    testing::WriteBytes(files_.back()->path(),
                        Smf(0, 480, {Track().Event(0, {0xC0, 80}).Note(rest, 69, uint32_t(480 * quarters)).End(0)}));
    return files_.back()->path();
  }
  // A quarter of a second, for playing in real time.
  std::string Short() {
    files_.push_back(std::make_unique<TempFile>("commands", ".mid"));
    testing::WriteBytes(files_.back()->path(), Smf(0, 480, {Track().Event(0, {0xC0, 80}).Note(0, 69, 240).End(0)}));
    return files_.back()->path();
  }
  std::string Scratch(const char* suffix) {
    files_.push_back(std::make_unique<TempFile>("commands", suffix));
    return files_.back()->path();
  }

  Env font_{"TONBO_SOUNDFONT", testing::kTimGM6mb};
  Env driver_{"SDL_AUDIODRIVER", "dummy"};
  Converter player_{Program::Player};
  std::vector<std::unique_ptr<TempFile>> files_;
};

TEST_F(SoundCommands, RenderWritesTheMelodyAsA16BitStereoWave) {
  for (int rate : {44100, 22050}) {
    SCOPED_TRACE(rate);
    const std::string wav = Scratch(".wav");
    ASSERT_EQ(RunRender(player_, Melody(2), wav, rate), 0);
    const std::vector<uint8_t> bytes = testing::ReadBytes(wav);
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes[22], 2);                                         // stereo
    EXPECT_EQ(bytes[24] | bytes[25] << 8 | bytes[26] << 16, rate);  // rate
    EXPECT_EQ(bytes[34], 16);                                        // bits
    // The melody (1500 ms) and the release of its note, then it stops.
    const std::size_t frames = (bytes.size() - 44) / 4;
    EXPECT_GE(frames, std::size_t(rate) * 3 / 2);
    EXPECT_LE(frames, std::size_t(rate) * 4);
    const std::optional<WaveData> w = ParseWave(bytes);
    ASSERT_TRUE(w);
    const std::size_t at = std::size_t(rate / 2);
    EXPECT_LT(testing::Peak(w->samples, 0, at), 1.0f / 32768);
    EXPECT_GT(testing::Peak(w->samples, at, at + std::size_t(rate / 10)), 0.05f);
  }
  // The player's settings apply: SilentTrack is set for the conversion.
  EXPECT_EQ(player_.state.SilentTrack, 1);
}

TEST_F(SoundCommands, RenderNamesTheFileAndTheReasonOfAFailure) {
  const std::string text = Scratch(".mid");
  testing::WriteBytes(text, {'h', 'e', 'l', 'l', 'o'});
  const std::string unknown = Scratch(".xyz");
  testing::WriteBytes(unknown, {1, 2, 3});
  struct Case {
    std::string input, output, message;
  };
  const std::string good = Melody(1);
  const Case cases[] = {
      {"/nonexistent/song.mid", Scratch(".wav"), "tonbo: /nonexistent/song.mid: no such file\n"},
      {unknown, Scratch(".wav"), "tonbo: " + unknown + ": not a melody file of a known type\n"},
      {text, Scratch(".wav"), "tonbo: " + text + ": not a Standard MIDI File\n"},
      {good, "/nonexistent/out.wav",
       "tonbo: " + good + ": cannot write /nonexistent/out.wav: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunRender(player_, c.input, c.output, 44100), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
  }
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunRender(player_, good, Scratch(".wav"), 1000), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tonbo: " + good + ": the rate must be 8000..96000 Hz\n");
}

TEST_F(SoundCommands, PlayPlaysTheMelodiesOneAfterAnother) {
  const std::string a = Short(), b = Short();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunPlay(player_, {a, b}, true), 0);
  const std::string shown = ::testing::internal::GetCapturedStdout();
  const std::string nameA = a.substr(a.rfind('/') + 1), nameB = b.substr(b.rfind('/') + 1);
  EXPECT_NE(shown.find(nameA + "\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find(nameB + "\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r  0:00 / 0:00 "), std::string::npos) << shown;
  // Off a terminal nothing is shown.
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunPlay(player_, {a}, false), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(SoundCommands, PlayGoesOnPastAFileItCannotPlayAndSaysSo) {
  const std::string good = Short();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunPlay(player_, {"/nonexistent/a.mid", good}, false), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tonbo: /nonexistent/a.mid: no such file\n");
}

TEST_F(SoundCommands, PlayWithoutAnAudioDeviceSaysSo) {
  Env none{"SDL_AUDIODRIVER", "nosuchdriver"};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunPlay(player_, {Short()}, false), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tonbo: cannot play: no audio device (Audio target 'nosuchdriver' not available)\n");
}

// Whether thread `tid` of this process blocks SIGINT (its mask as the kernel shows it).
bool BlocksInterrupt(pid_t tid) {
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigBlk:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
  return false;
}

// In a process of its own: threads that earlier tests left behind (the
// SoundFont loader's pool) could take the signal themselves.
TEST_F(SoundCommands, CtrlCStopsPlayingAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string longMelody = Melody(40);  // 20 s
  auto play = [&] {
    using Clock = std::chrono::steady_clock;
    const pid_t player = ::gettid();
    std::atomic<Clock::rep> pressedAt{0};
    std::thread presser([&] {
      // This thread must not take the signal itself: block it here too.
      sigset_t mask;
      sigemptyset(&mask);
      sigaddset(&mask, SIGINT);
      pthread_sigmask(SIG_BLOCK, &mask, nullptr);
      // Pressed once the player watches for it, however slowly a busy
      // machine gets there (a signal before that would end the process).
      const auto giveUp = Clock::now() + std::chrono::seconds(60);
      while (!BlocksInterrupt(player) && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      pressedAt = Clock::now().time_since_epoch().count();
      ::kill(::getpid(), SIGINT);
    });
    const int status = RunPlay(player_, {longMelody}, false);
    const Clock::time_point returned = Clock::now();
    presser.join();
    // Long before the melody's 20 s are over (the bound is loose for busy
    // machines), and SIGINT is no longer blocked afterwards.
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    const bool prompt = returned - Clock::time_point(Clock::duration(pressedAt.load())) < std::chrono::seconds(10);
    std::_Exit(status == 130 && prompt && !sigismember(&now, SIGINT) ? 42 : 1);
  };
  EXPECT_EXIT(play(), ::testing::ExitedWithCode(42), "");
}

}  // namespace
}  // namespace tonbo
