// The audio output live: on SDL's dummy driver, and without any device on
// the silent clock; sources attached and detached while it runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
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

// How long a test waits for what the audio thread is bound to do: only a
// stuck engine takes this long, a busy machine merely makes it slower.
constexpr std::chrono::seconds kPatience{30};

bool Eventually(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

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
  // The silent clock still moves playback on, in real time: it makes up for
  // a stall of up to 200 ms, so a second of melody takes at least 800 ms.
  TempFile file("output", ".mid");
  testing::WriteBytes(file.path(), Melody(2));  // 1000 ms
  Wake wake;                                    // outlives the sequencer that calls it
  Sequencer s(out.Rate(), testing::kTimGM6mb);
  s.SetCompletionWake([&] { wake(); });
  ASSERT_TRUE(s.Open(file.path()));
  AudioOutput::Connection c = out.Attach(s);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(s.Play());
  ASSERT_TRUE(wake.WaitFor(kPatience));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(750));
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
  Wake wake;  // outlives the sequencer that calls it
  Sequencer s(out.Rate(), testing::kTimGM6mb);
  ASSERT_TRUE(s.LoadSoundFont());
  s.SetCompletionWake([&] { wake(); });
  AudioOutput::Connection c = out.Attach(s);

  ASSERT_TRUE(s.Open(longFile.path()));
  ASSERT_TRUE(s.Play());
  // Until the audio thread has played some of it (soon, unless the machine is very busy).
  ASSERT_TRUE(Eventually([&] { return s.PositionMs() >= 50; }));
  s.Stop();
  const int64_t stopped = s.PositionMs();
  EXPECT_GT(stopped, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(s.PositionMs(), stopped);

  ASSERT_TRUE(s.Open(shortFile.path()));
  ASSERT_TRUE(s.Play());
  ASSERT_TRUE(wake.WaitFor(kPatience));
  EXPECT_TRUE(s.TakeCompletion());
  EXPECT_FALSE(s.TakeCompletion());
  s.Close();
}

// A source with nothing of its own to sound that counts the blocks the
// output renders, to see whether it renders at all.
class BlockCounter final : public AudioSource {
 public:
  void Mix(float*, int) noexcept override { blocks_.fetch_add(1); }
  bool Idle() const noexcept override { return true; }
  int64_t blocks() const { return blocks_.load(); }

 private:
  std::atomic<int64_t> blocks_{0};
};

// Whether the output renders no block over 100 ms.
bool Paused(const BlockCounter& counter) {
  const int64_t before = counter.blocks();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return counter.blocks() == before;
}

// While nothing sounds the output renders nothing at all (its thread
// sleeps), on a device and on the silent clock alike; a note, or a melody,
// wakes it at once, and once they are silent it pauses again.
TEST(AudioOutput, PausesWhileNothingSoundsAndResumesForANoteOrAMelody) {
  for (const char* driver : {"dummy", "nosuchdriver"}) {
    SCOPED_TRACE(driver);
    Driver chosen(driver);
    AudioOutput out;
    out.Open();
    BlockCounter counter;
    ToneVoice voice(out.Rate());
    NoteSounds notes(voice);
    AudioOutput::Connection counted = out.Attach(counter), sounding = out.Attach(voice);
    EXPECT_TRUE(Eventually([&] { return Paused(counter); }));
    notes.NoteSound(69);
    EXPECT_TRUE(Eventually([&] { return counter.blocks() > 0 && !Paused(counter); }));
    EXPECT_FALSE(Paused(counter));  // a sounding note keeps it going
    notes.NoteSound(0);
    EXPECT_TRUE(Eventually([&] { return Paused(counter); }));
    if (!HaveFont()) continue;
    Sequencer s(out.Rate(), testing::kTimGM6mb);
    ASSERT_TRUE(s.LoadSoundFont());
    AudioOutput::Connection played = out.Attach(s);
    ASSERT_TRUE(s.OpenBytes(Melody(1)));
    EXPECT_TRUE(Eventually([&] { return Paused(counter); }));  // open and stopped: silent
    ASSERT_TRUE(s.Play());
    EXPECT_TRUE(Eventually([&] { return s.PositionMs() > 0; }));
    EXPECT_TRUE(Eventually([&] { return s.TakeCompletion(); }));
    EXPECT_TRUE(Eventually([&] { return Paused(counter); }));  // the last note has sounded out
  }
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
  // The last call wins: the voice goes silent. Rendered here once the output
  // no longer renders it, whether or not its thread has got to the stop yet:
  // the tone stops at a zero crossing within 10 ms, or fades in 2 ms more,
  // so after a block of 15 ms it is silent for good.
  c.Reset();
  std::vector<float> handOver(std::size_t(2 * out.Rate() * 15 / 1000));
  voice.Mix(handOver.data(), int(handOver.size() / 2));
  std::vector<float> after(2 * 256);
  voice.Mix(after.data(), 256);
  EXPECT_EQ(testing::Peak(after, 0, after.size()), 0.0f);
}

}  // namespace
}  // namespace tonbo
