// The MIDI sequencer rendered offline with the TimGM6mb SoundFont: notes at
// their times, silence between, seeking, pausing and resuming, the
// completion notice, error texts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <unistd.h>

#include "platform/sequencer.h"
#include "platform/soundfont.h"
#include "platform/temp_file.h"
#include "tests/platform_fixtures.h"

namespace tonbo {
namespace {

using testing::FirstAbove;
using testing::Peak;
using testing::Smf;
using testing::Track;

constexpr int kRate = 48000;
constexpr int kPerMs = kRate / 1000;
constexpr float kOnset = 1e-3f;
// FluidSynth's reverb keeps a tiny offset against denormals: anything below
// -120 dB is silence.
constexpr float kSilent = 1e-6f;

// Square lead, without reverb and chorus, so that silence is silence.
Track Lead() {
  return std::move(Track().Tempo(0, 500000).Event(0, {0xC0, 80}).Event(0, {0xB0, 91, 0}).Event(0, {0xB0, 93, 0}));
}

// A at 500 ms for 300 ms, C at 1500 ms for 300 ms, the end at 2300 ms.
std::vector<uint8_t> TwoNotes(uint8_t volume = 100) {
  return Smf(0, 480, {Lead().Event(0, {0xB0, 7, volume}).Note(480, 69, 288).Note(672, 72, 288).End(480)});
}

class SequencerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(testing::kTimGM6mb, R_OK) != 0) GTEST_SKIP() << "TimGM6mb is not installed";
  }

  std::string File(const std::vector<uint8_t>& bytes) {
    files_.push_back(std::make_unique<TempFile>("sequencer", ".mid"));
    testing::WriteBytes(files_.back()->path(), bytes);
    return files_.back()->path();
  }

  // `ms` milliseconds in blocks of 128 frames; the mono sum of both channels.
  std::vector<float> Render(Sequencer& s, int ms, int* completions = nullptr, int64_t* completedAt = nullptr) {
    std::vector<float> mono;
    float block[2 * 128];
    for (int done = 0; done < ms * kPerMs; done += 128) {
      std::fill(std::begin(block), std::end(block), 0.0f);
      s.Mix(block, 128);
      for (int f = 0; f < 128; ++f) mono.push_back(block[2 * f] + block[2 * f + 1]);
      if (s.TakeCompletion()) {
        if (completions) ++*completions;
        if (completedAt) *completedAt = done + 128;
      }
    }
    return mono;
  }

  std::vector<std::unique_ptr<TempFile>> files_;
};

TEST_F(SequencerTest, SoundsEachNoteAtItsTimeAndIsSilentBetween) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<int> onsetsMs;
    int64_t lengthMs;
  };
  // clang-format off
  const Case cases[] = {
      {"two notes at 120", TwoNotes(), {500, 1500}, 2300},
      {"the tempo doubles after the first note",
       Smf(0, 480, {Lead().Note(480, 69, 288).Tempo(192, 250000).Note(480, 72, 144).End(480)}), {500, 1000 + 250},
       1000 + 250 + 75 + 250},
      {"time code timing, 30 frames of 4 ticks a second",
       Smf(0, uint16_t(0xE200 | 4), {Lead().Note(60, 69, 36).Note(84, 72, 36).End(60)}), {500, 1500}, 2300},
      {"two tracks", Smf(1, 480, {Lead().Note(480, 69, 288).End(0), Lead().Note(1440, 72, 288).End(480)}),
       {500, 1500}, 2300},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sequencer s(kRate, testing::kTimGM6mb);
    ASSERT_TRUE(s.Open(File(c.file))) << c.what;
    EXPECT_EQ(s.LengthMs(), c.lengthMs);
    ASSERT_TRUE(s.Play());
    const std::vector<float> x = Render(s, int(c.lengthMs) + 200);
    std::size_t from = 0;
    for (int onset : c.onsetsMs) {
      const std::size_t at = std::size_t(onset * kPerMs);
      // Nothing before the note (the previous one has long died away) ...
      EXPECT_LT(Peak(x, from, at), 0.02f * Peak(x, at, at + 100 * kPerMs)) << onset;
      // ... and the note within 5 ms of its time.
      const long heard = FirstAbove(x, at - 20 * kPerMs, kOnset);
      EXPECT_GE(heard, long(at)) << onset;
      EXPECT_LE(heard, long(at + 5 * kPerMs)) << onset;
      from = at + 600 * kPerMs;
    }
    EXPECT_LT(Peak(x, 0, std::size_t(c.onsetsMs[0] * kPerMs)), kSilent);  // silence before the first note
  }
}

TEST_F(SequencerTest, PlaysTheNoteItsFileNames) {
  Sequencer s(kRate, testing::kTimGM6mb);
  ASSERT_TRUE(s.Open(File(TwoNotes())));
  ASSERT_TRUE(s.Play());
  const std::vector<float> x = Render(s, 2000);
  const double a = testing::AutocorrelationFrequency(x, 550 * kPerMs, 750 * kPerMs, kRate);
  const double c = testing::AutocorrelationFrequency(x, 1550 * kPerMs, 1750 * kPerMs, kRate);
  EXPECT_NEAR(testing::Cents(a, 440.0), 0, 10) << a;
  EXPECT_NEAR(testing::Cents(c, testing::EqualTempered(72)), 0, 10) << c;
}

// A SoundFont loading in the background: an Open right after waits for it
// and plays; a font that cannot load is the Open's error, as without it.
TEST_F(SequencerTest, AnOpenDuringABackgroundLoadWaitsForItsFont) {
  Sequencer s(kRate, testing::kTimGM6mb);
  s.LoadSoundFontInBackground();
  ASSERT_TRUE(s.Open(File(TwoNotes())));
  ASSERT_TRUE(s.Play());
  const std::vector<float> x = Render(s, 700);
  EXPECT_GT(Peak(x, 550 * kPerMs, 650 * kPerMs), 0.01f);
  const std::string textFile = File({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '.', '.'});
  Sequencer bad(kRate, textFile);
  bad.LoadSoundFontInBackground();
  EXPECT_EQ(bad.Open(File(TwoNotes())).error, "cannot load the SoundFont " + textFile + ": not a SoundFont 2 file");
  Sequencer unused(kRate, testing::kTimGM6mb);
  unused.LoadSoundFontInBackground();  // and goes before the load has ended
}

TEST_F(SequencerTest, PlayAfterASeekToTheMiddleStartsThere) {
  // The volume set at the start must still hold after the seek.
  Sequencer whole(kRate, testing::kTimGM6mb);
  ASSERT_TRUE(whole.Open(File(TwoNotes(40))));
  ASSERT_TRUE(whole.Play());
  const std::vector<float> reference = Render(whole, 1900);
  const float level = Peak(reference, 1500 * kPerMs, 1800 * kPerMs);

  Sequencer s(kRate, testing::kTimGM6mb);
  ASSERT_TRUE(s.Open(File(TwoNotes(40))));
  ASSERT_TRUE(s.Seek(1400));
  EXPECT_EQ(s.PositionMs(), 1400);
  ASSERT_TRUE(s.Play());
  const std::vector<float> x = Render(s, 500);
  EXPECT_LT(Peak(x, 0, 100 * kPerMs), kSilent);  // the first note is not heard
  const long heard = FirstAbove(x, 0, kOnset);
  EXPECT_GE(heard, 100 * kPerMs);
  EXPECT_LE(heard, 105 * kPerMs);
  EXPECT_NEAR(Peak(x, 100 * kPerMs, 400 * kPerMs), level, level * 0.05f);
  EXPECT_NEAR(double(s.PositionMs()), 1900.0, 3.0);
}

TEST_F(SequencerTest, PauseThenResumeContinuesWhereItStopped) {
  Sequencer s(kRate, testing::kTimGM6mb);
  const std::string file = File(TwoNotes());
  ASSERT_TRUE(s.Open(file));
  ASSERT_TRUE(s.Play());
  Render(s, 1000);
  // Pause: stop and remember the position, close.
  s.Stop();
  const int64_t paused = s.PositionMs();
  EXPECT_GE(paused, 1000);
  EXPECT_LE(paused, 1003);
  EXPECT_FALSE(s.IsPlaying());
  const std::vector<float> quiet = Render(s, 100);
  EXPECT_EQ(Peak(quiet, 10 * kPerMs, quiet.size()), 0.0f);
  EXPECT_EQ(s.PositionMs(), paused);
  s.Close();
  // Resume: open, seek, play.
  ASSERT_TRUE(s.Open(file));
  ASSERT_TRUE(s.Seek(paused));
  ASSERT_TRUE(s.Play());
  const std::vector<float> x = Render(s, 700);
  const long heard = FirstAbove(x, 0, kOnset);
  EXPECT_GE(heard, (1500 - paused) * kPerMs);
  EXPECT_LE(heard, (1505 - paused) * kPerMs);
}

TEST_F(SequencerTest, CommandsFasterThanTheAudioBlocksAllCount) {
  // Seek, play and stop before any block is rendered: the stop is where the
  // play was to start, and the next play starts there.
  Sequencer s(kRate, testing::kTimGM6mb);
  ASSERT_TRUE(s.Open(File(TwoNotes())));
  Render(s, 10);
  ASSERT_TRUE(s.Seek(1400));
  ASSERT_TRUE(s.Play());
  s.Stop();
  EXPECT_EQ(s.PositionMs(), 1400);
  ASSERT_TRUE(s.Play());
  const std::vector<float> x = Render(s, 300);
  const long heard = FirstAbove(x, 0, kOnset);
  EXPECT_GE(heard, 100 * kPerMs);
  EXPECT_LE(heard, 105 * kPerMs);
}

TEST_F(SequencerTest, StopFadesOutWithoutAClickIntoSilence) {
  Sequencer s(kRate, testing::kTimGM6mb);
  ASSERT_TRUE(s.Open(File(Smf(0, 480, {Lead().Note(0, 57, 4800).End(0)}))));
  ASSERT_TRUE(s.Play());
  const std::vector<float> before = Render(s, 300);
  s.Stop();
  const std::vector<float> after = Render(s, 100);
  float step = 0, fade = 0;
  for (std::size_t i = 200 * kPerMs; i < before.size(); ++i)
    step = std::max(step, std::fabs(before[i] - before[i - 1]));
  fade = std::fabs(after[0] - before.back());
  for (std::size_t i = 1; i < after.size(); ++i) fade = std::max(fade, std::fabs(after[i] - after[i - 1]));
  EXPECT_LE(fade, step * 1.05f);
  EXPECT_EQ(Peak(after, 6 * kPerMs, after.size()), 0.0f);
}

TEST_F(SequencerTest, TheCompletionNoticeComesOnceAtTheEnd) {
  Sequencer s(kRate, testing::kTimGM6mb);
  // The last note lasts to the very end: the notice must not wait for it to fade.
  ASSERT_TRUE(s.Open(File(Smf(0, 480, {Lead().Note(480, 69, 288).Note(672, 72, 768).End(0)}))));
  ASSERT_EQ(s.LengthMs(), 2300);
  ASSERT_TRUE(s.Play());
  // Block by block: the notice comes in the block that reaches 2300 ms.
  int completions = 0;
  int64_t frames = 0;
  float block[2 * 128];
  while (completions == 0 && frames < 3000 * kPerMs) {
    EXPECT_TRUE(s.IsPlaying());
    s.Mix(block, 128);
    frames += 128;
    completions += s.TakeCompletion();
  }
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(frames, (2300 * kPerMs + 127) / 128 * 128);
  EXPECT_GT(s.ActiveVoices(), 0);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.PositionMs(), s.LengthMs());
  Render(s, 1000, &completions);
  EXPECT_EQ(completions, 1);
  // Playing from the end ends at once, with one notice.
  ASSERT_TRUE(s.Play());
  Render(s, 100, &completions);
  EXPECT_EQ(completions, 2);
}

TEST_F(SequencerTest, NoNoticeAfterStopPauseSeekCloseOrANewOpen) {
  struct Case {
    const char* what;
    void (*interrupt)(Sequencer&, const std::string& other);
  };
  const Case cases[] = {
      {"stop", [](Sequencer& s, const std::string&) { s.Stop(); }},
      {"seek", [](Sequencer& s, const std::string&) { ASSERT_TRUE(s.Seek(2200)); }},
      {"close", [](Sequencer& s, const std::string&) { s.Close(); }},
      {"open another", [](Sequencer& s, const std::string& other) { ASSERT_TRUE(s.Open(other)); }},
  };
  const std::string file = File(TwoNotes());
  const std::string other = File(Smf(0, 480, {Lead().Note(0, 60, 480).End(0)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sequencer s(kRate, testing::kTimGM6mb);
    ASSERT_TRUE(s.Open(file));
    ASSERT_TRUE(s.Play());
    int completions = 0;
    Render(s, 2250, &completions);
    c.interrupt(s, other);
    Render(s, 1000, &completions);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(s.TakeCompletion());
  }
  // The end reached but not yet taken: a stop still cancels it.
  Sequencer s(kRate, testing::kTimGM6mb);
  ASSERT_TRUE(s.Open(file));
  ASSERT_TRUE(s.Play());
  float block[2 * 4096];
  for (int i = 0; i < 30; ++i) s.Mix(block, 4096);
  s.Stop();
  EXPECT_FALSE(s.TakeCompletion());
}

TEST_F(SequencerTest, PositionAndLengthAreMilliseconds) {
  Sequencer s(44100, testing::kTimGM6mb);
  EXPECT_EQ(s.LengthMs(), 0);
  EXPECT_EQ(s.PositionMs(), 0);
  ASSERT_TRUE(s.Open(File(TwoNotes())));
  EXPECT_EQ(s.LengthMs(), 2300);
  for (int64_t ms : {0, 1, 9, 10, 1234, 2299, 2300}) {
    ASSERT_TRUE(s.Seek(ms));
    EXPECT_EQ(s.PositionMs(), ms);
  }
  ASSERT_TRUE(s.Seek(99999));  // past the end is the end
  EXPECT_EQ(s.PositionMs(), 2300);
  ASSERT_TRUE(s.Seek(-5));
  EXPECT_EQ(s.PositionMs(), 0);
  ASSERT_TRUE(s.Play());
  float block[2 * 441];
  for (int i = 0; i < 50; ++i) s.Mix(block, 441);  // 500 ms
  EXPECT_EQ(s.PositionMs(), 500);
}

TEST_F(SequencerTest, ErrorsAreTextsForTheUser) {
  const std::string empty = File({});
  const std::string text = File({'h', 'e', 'l', 'l', 'o'});
  Sequencer s(kRate, testing::kTimGM6mb);
  EXPECT_EQ(s.Play().error, "no MIDI file is open");
  EXPECT_EQ(s.Seek(10).error, "no MIDI file is open");
  EXPECT_EQ(s.Open("/nonexistent/song.mid").error, "cannot open the file: No such file or directory");
  EXPECT_EQ(s.Open(empty).error, "the file is empty");
  EXPECT_EQ(s.Open(text).error, "not a Standard MIDI File");
  EXPECT_FALSE(s.IsOpen());
  // A failed open leaves the file that was open.
  ASSERT_TRUE(s.Open(File(TwoNotes())));
  EXPECT_FALSE(s.Open(text));
  EXPECT_TRUE(s.IsOpen());
  EXPECT_EQ(s.LengthMs(), 2300);
}

TEST_F(SequencerTest, ABadSoundFontIsAnErrorAndTheSynthesiserKeepsQuiet) {
  const std::string textFile = File({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '.', '.'});
  Sequencer text(kRate, textFile);
  EXPECT_EQ(text.LoadSoundFont().error, "cannot load the SoundFont " + textFile + ": not a SoundFont 2 file");
  const std::string notAFont = File({'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k'});
  ::testing::internal::CaptureStderr();
  Sequencer s(kRate, notAFont);
  const IoResult r = s.Open(File(TwoNotes()));
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error.rfind("cannot load the SoundFont " + notAFont, 0), 0u) << r.error;
  EXPECT_GT(r.error.size(), ("cannot load the SoundFont " + notAFont).size());  // with the synthesiser's reason
  EXPECT_EQ(printed, "");
}

// The completion wake's thread may first run only after the sequencer has
// begun to go away (a busy machine): it must still stop, not wait on.
TEST(Sequencer, GoesAwayAtOnceRightAfterItsWakeIsSet) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([done] {
    for (int round = 0; round < 500; ++round) {
      Sequencer s(kRate);
      s.SetCompletionWake([] {});
    }
    done->set_value();
  }).detach();
  // Generous: the rounds take well under a second; a notifier that missed its stop never ends.
  ASSERT_EQ(finished.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

TEST(SoundFont, SearchOrderIsSettingThenEnvironmentThenTheSystemFonts) {
  ::setenv("TONBO_SOUNDFONT", "/from/the/environment.sf2", 1);
  std::vector<std::string> paths = SoundFontCandidates("/from/tonbo.ini.sf2");
  const std::vector<std::string> expected = {"/from/tonbo.ini.sf2", "/from/the/environment.sf2",
                                             "/usr/share/sounds/sf2/default-GM.sf2",
                                             "/usr/share/sounds/sf2/TimGM6mb.sf2"};
  EXPECT_EQ(paths, expected);
  ::unsetenv("TONBO_SOUNDFONT");
  EXPECT_EQ(SoundFontCandidates("").size(), 2u);
  std::string why;
  EXPECT_FALSE(FirstReadableFile({"/nonexistent/a.sf2", "/nonexistent/b.sf2"}, &why));
  EXPECT_EQ(why,
            "no SoundFont found (looked for /nonexistent/a.sf2, /nonexistent/b.sf2; set TONBO_SOUNDFONT to a "
            "General MIDI .sf2 file)");
  EXPECT_EQ(FirstReadableFile({"/nonexistent/a.sf2", "/", "/proc/self/status"}), "/proc/self/status");
}

}  // namespace
}  // namespace tonbo
