// The audio output live: on SDL's dummy driver, and without any device on
// the silent clock; sources attached and detached while it runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/audio_output.h"
#include "platform/sequencer.h"
#include "platform/temp_file.h"
#include "platform/tone_voice.h"
#include "tests/platform_fixtures.h"

namespace tonbo {
namespace {

using testing::Smf;
using testing::Track;

class Driver {
 public:
  explicit Driver(const char* name) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    if (old) old_ = old;
    ::setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~Driver() { old_.empty() ? ::unsetenv("SDL_AUDIODRIVER") : ::setenv("SDL_AUDIODRIVER", old_.c_str(), 1); }

 private:
  std::string old_;
};

// Waits for the sequencer's completion wake as the player's window would.
class Wake {
 public:
  void operator()() {
    std::lock_guard lock(m_);
    ++count_;
    cv_.notify_all();
  }
  bool WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, timeout, [&] { return count_ > 0; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int count_ = 0;
};

bool HaveFont() { return ::access(testing::kTimGM6mb, R_OK) == 0; }

std::vector<uint8_t> Melody(uint32_t quarters) {
  return Smf(0, 480, {Track().Event(0, {0xC0, 80}).Note(0, 69, 480 * quarters).End(0)});
}

TEST(AudioOutput, OpensTheDummyDeviceWithAShortBuffer) {
  Driver dummy("dummy");
  AudioOutput out;
  out.Open();
  ASSERT_TRUE(out.HasDevice()) << out.Status();
  EXPECT_EQ(out.BufferFrames(), 128);
  EXPECT_GT(out.Rate(), 0);
  EXPECT_EQ(out.Status(), "dummy, " + std::to_string(out.Rate()) + " Hz, 128 frames");
  out.Close();
  EXPECT_FALSE(out.IsOpen());
}

TEST(AudioOutput, WithoutADeviceRunsSilentlyAndSaysWhy) {
  Driver none("nosuchdriver");
  AudioOutput out;
  out.Open();
  EXPECT_FALSE(out.HasDevice());
  EXPECT_TRUE(out.IsOpen());
  EXPECT_EQ(out.Rate(), 48000);
  EXPECT_EQ(out.Status().rfind("no audio device, playing silently (", 0), 0u) << out.Status();
  if (!HaveFont()) GTEST_SKIP() << "TimGM6mb is not installed";
  // The silent clock still moves playback on, in real time.
  TempFile file("output", ".mid");
  testing::WriteBytes(file.path(), Melody(1));  // 500 ms
  Sequencer s(out.Rate(), testing::kTimGM6mb);
  Wake wake;
  s.SetCompletionWake([&] { wake(); });
  ASSERT_TRUE(s.Open(file.path()));
  AudioOutput::Connection c = out.Attach(s);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(s.Play());
  ASSERT_TRUE(wake.WaitFor(std::chrono::seconds(5)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
  EXPECT_TRUE(s.TakeCompletion());
}

TEST(AudioOutput, LivePlaybackWakesTheOwnerAtTheEndAndStopsWhereItIs) {
  if (!HaveFont()) GTEST_SKIP() << "TimGM6mb is not installed";
  Driver dummy("dummy");
  AudioOutput out;
  out.Open();
  ASSERT_TRUE(out.HasDevice()) << out.Status();
  TempFile shortFile("output", ".mid"), longFile("output", ".mid");
  testing::WriteBytes(shortFile.path(), Melody(1));
  testing::WriteBytes(longFile.path(), Melody(20));
  Sequencer s(out.Rate(), testing::kTimGM6mb);
  ASSERT_TRUE(s.LoadSoundFont());
  Wake wake;
  s.SetCompletionWake([&] { wake(); });
  AudioOutput::Connection c = out.Attach(s);

  ASSERT_TRUE(s.Open(longFile.path()));
  ASSERT_TRUE(s.Play());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  s.Stop();
  const int64_t stopped = s.PositionMs();
  EXPECT_GT(stopped, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(s.PositionMs(), stopped);

  ASSERT_TRUE(s.Open(shortFile.path()));
  ASSERT_TRUE(s.Play());
  ASSERT_TRUE(wake.WaitFor(std::chrono::seconds(5)));
  EXPECT_TRUE(s.TakeCompletion());
  EXPECT_FALSE(s.TakeCompletion());
  s.Close();
}

TEST(AudioOutput, SourcesComeAndGoWhileItRuns) {
  Driver dummy("dummy");
  AudioOutput out;
  out.Open();
  for (int round = 0; round < 20; ++round) {
    ToneVoice voice(out.Rate());
    NoteSounds notes(voice);
    AudioOutput::Connection c = out.Attach(voice);
    ASSERT_TRUE(c);
    notes.NoteSound(60 + round);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    notes.NoteSound(0);
    // The voice goes out of scope after the connection: detached first.
  }
  // All slots taken: the fifth source is refused.
  ToneVoice a(48000), b(48000), c(48000), d(48000), e(48000);
  auto ca = out.Attach(a), cb = out.Attach(b), cc = out.Attach(c), cd = out.Attach(d);
  EXPECT_TRUE(ca && cb && cc && cd);
  EXPECT_FALSE(out.Attach(e));
}

TEST(AudioOutput, NoteSoundsMayComeFromTwoThreadsWhileItPlays) {
  // The editor's window and its timer thread both call the note sound.
  Driver dummy("dummy");
  AudioOutput out;
  out.Open();
  ToneVoice voice(out.Rate());
  NoteSounds notes(voice);
  AudioOutput::Connection c = out.Attach(voice);
  auto hammer = [&notes](int base) {
    for (int i = 0; i < 2000; ++i) {
      notes.NoteSound(i % 7 == 0 ? 0 : base + i % 12);
      if (i % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  std::thread window(hammer, 60), timer(hammer, 84);
  window.join();
  timer.join();
  notes.NoteSound(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The last call wins: the voice is silent now (rendered here once the
  // output no longer renders it).
  c.Reset();
  float block[2 * 256] = {};
  voice.Mix(block, 256);
  EXPECT_EQ(testing::Peak(std::vector<float>(block, block + 512), 0, 512), 0.0f);
}

}  // namespace
}  // namespace tonbo
