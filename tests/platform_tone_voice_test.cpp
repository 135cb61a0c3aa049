// The tone voice rendered offline: the note sounds at the right pitch for the
// right span, a change or a stop never clicks, silence after a stop is silence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "platform/note_samples.h"
#include "platform/note_wave.h"
#include "platform/tone_voice.h"
#include "tests/platform_fixtures.h"

namespace tonbo {
namespace {

using testing::Cents;
using testing::EqualTempered;
using testing::ZeroCrossingFrequency;

constexpr int kBlock = 128;

// Renders `frames` frames in audio blocks, running each action just before
// the block that starts at its frame (as a call between two callbacks).
std::vector<float> Render(ToneVoice& voice, int frames, const std::map<int, std::function<void()>>& actions) {
  std::vector<float> left;
  std::vector<float> block(2 * kBlock);
  for (int at = 0; at < frames; at += kBlock) {
    if (auto a = actions.find(at); a != actions.end()) a->second();
    std::fill(block.begin(), block.end(), 0.0f);
    voice.Mix(block.data(), kBlock);
    for (int f = 0; f < kBlock; ++f) {
      EXPECT_EQ(block[2 * f], block[2 * f + 1]);
      left.push_back(block[2 * f]);
    }
  }
  return left;
}

float MaxStep(const std::vector<float>& x, std::size_t from, std::size_t to) {
  float m = 0;
  for (std::size_t i = from + 1; i < to && i < x.size(); ++i) m = std::max(m, std::fabs(x[i] - x[i - 1]));
  return m;
}

// The frequency the voice should give: its sample's own whole periods.
double SampleFrequency(int pitch, int rate) {
  const NoteLoop loop = ChooseNoteLoop(EqualTempered(pitch), rate);
  return loop.periods * double(rate) / loop.samples;
}

class ToneVoiceAtRate : public ::testing::TestWithParam<int> {};

TEST_P(ToneVoiceAtRate, PlaysEachNoteAtItsPitchForItsSpanAndStopsIntoSilence) {
  const int rate = GetParam();
  ToneVoice voice(rate);
  NoteSounds notes(voice);
  // Changes land on block boundaries: 0.2 s apart, rounded to blocks.
  const int step = rate / 5 / kBlock * kBlock;
  struct Span {
    int pitch;  // 0: silence
  };
  const Span spans[] = {{69}, {72}, {0}, {60}, {60}, {108}, {0}};
  std::map<int, std::function<void()>> actions;
  for (int i = 0; i < int(std::size(spans)); ++i) {
    const int p = spans[i].pitch;
    actions[i * step] = [&notes, p] { notes.NoteSound(p); };
  }
  const std::vector<float> x = Render(voice, step * int(std::size(spans)), actions);

  for (int i = 0; i < int(std::size(spans)); ++i) {
    SCOPED_TRACE(::testing::Message() << "span " << i << " pitch " << spans[i].pitch);
    const std::size_t begin = std::size_t(i * step), end = begin + std::size_t(step);
    // The previous tone hands over within half of its period.
    const int previous = i > 0 ? spans[i - 1].pitch : 0;
    const std::size_t handover = previous ? std::size_t(std::ceil(rate / EqualTempered(previous) / 2)) + 2 : 0;
    if (spans[i].pitch == 0) {
      EXPECT_EQ(testing::Peak(x, begin + handover, end), 0.0f);  // true silence
      continue;
    }
    const double f = ZeroCrossingFrequency(x, begin + handover + 64, end, rate);
    EXPECT_LT(std::fabs(Cents(f, SampleFrequency(spans[i].pitch, rate))), 0.5) << f;
    EXPECT_LT(std::fabs(Cents(f, EqualTempered(spans[i].pitch))), 1.0) << f;
    EXPECT_NEAR(testing::Peak(x, begin + handover + 64, end), 0.5f, 0.03f);  // the voice's gain
  }
}

TEST_P(ToneVoiceAtRate, NeverStepsFurtherThanTheSineItselfAtAChange) {
  const int rate = GetParam();
  ToneVoice voice(rate);
  NoteSounds notes(voice);
  // Every kind of change: between notes, to silence, from silence, the same
  // note again, many times per period of the low notes.
  const int order[] = {60, 61, 60, 0, 96, 60, 60, 115, 0, 72, 84, 0, 60};
  std::map<int, std::function<void()>> actions;
  const int step = 13 * kBlock;
  for (int i = 0; i < int(std::size(order)); ++i) actions[i * step] = [&notes, p = order[i]] { notes.NoteSound(p); };
  const std::vector<float> x = Render(voice, step * int(std::size(order)), actions);
  for (int i = 1; i < int(std::size(order)); ++i) {
    SCOPED_TRACE(::testing::Message() << order[i - 1] << " to " << order[i]);
    const std::size_t at = std::size_t(i * step);
    // The largest step either tone makes on its own, away from the change.
    const float own = std::max(MaxStep(x, at - step + 600, at - 8), MaxStep(x, at + 1000, at + step));
    EXPECT_LE(MaxStep(x, at - 8, at + 1000), own * 1.02f + 1e-4f);
  }
}

// Every pitch the editor sounds, as heard: the voice's output measured by
// its zero crossings over a fifth of a second, steady and at the level.
TEST_P(ToneVoiceAtRate, SoundsEveryPitch60To115WithinFiveCents) {
  const int rate = GetParam();
  ToneVoice voice(rate);
  NoteSounds notes(voice);
  double worst = 0;
  int worstPitch = 0;
  for (int pitch = 60; pitch <= 115; ++pitch) {
    SCOPED_TRACE(pitch);
    notes.NoteSound(pitch);
    const std::vector<float> x = Render(voice, rate / 4 / kBlock * kBlock, {});
    // The first block hands over from the note before.
    const double f = ZeroCrossingFrequency(x, 2 * kBlock, x.size(), rate);
    const double cents = Cents(f, EqualTempered(pitch));
    EXPECT_LT(std::fabs(cents), 5.0) << f;
    EXPECT_NEAR(testing::Peak(x, 2 * kBlock, x.size()), 0.5f, 0.03f);
    if (std::fabs(cents) > std::fabs(worst)) worst = cents, worstPitch = pitch;
  }
  std::printf("%d Hz: the largest pitch error is %+.3f cents, at pitch %d\n", rate, worst, worstPitch);
}

INSTANTIATE_TEST_SUITE_P(Rates, ToneVoiceAtRate, ::testing::Values(44100, 48000, 96000));

TEST(NoteSound, SoundsPitches60To115AndSilencesEverythingElse) {
  struct Case {
    int pitch;
    bool sounds;
  };
  const Case cases[] = {{60, true},  {84, true}, {115, true}, {116, false}, {119, false}, {127, false},
                        {59, false}, {1, false}, {0, false},  {-5, false},  {200, false}};
  for (const Case& c : cases) {
    ToneVoice voice(48000);
    NoteSounds notes(voice);
    const std::vector<float> x = Render(voice, 4096, {{0, [&] { notes.NoteSound(c.pitch); }}});
    EXPECT_EQ(testing::Peak(x, 0, x.size()) > 0.1f, c.sounds) << c.pitch;
  }
}

TEST(NoteSound, ReplacesTheSoundFromTheNextBlock) {
  ToneVoice voice(48000);
  NoteSounds notes(voice);
  const std::vector<float> x = Render(voice, 8 * kBlock,
                                      {{0, [&] { notes.NoteSound(0); }}, {3 * kBlock, [&] { notes.NoteSound(96); }}});
  EXPECT_EQ(testing::Peak(x, 0, 3 * kBlock), 0.0f);
  // From silence the tone starts at once, on a zero and rising.
  EXPECT_NEAR(x[3 * kBlock], 0.0f, 1e-6f);
  EXPECT_GT(x[3 * kBlock + 1], 0.0f);
  EXPECT_GT(testing::Peak(x, 3 * kBlock, 4 * kBlock), 0.4f);
}

TEST(NoteSound, TheLatestCallWins) {
  ToneVoice voice(48000);
  NoteSounds notes(voice);
  const std::vector<float> x = Render(voice, 40 * kBlock, {{0, [&] {
                                                              notes.NoteSound(72);
                                                              notes.NoteSound(0);
                                                              notes.NoteSound(84);
                                                            }}});
  EXPECT_LT(std::fabs(Cents(ZeroCrossingFrequency(x, 0, x.size(), 48000), EqualTempered(84))), 1.0);
}

TEST(ToneVoice, RefusesBytesThatAreNotWave) {
  ToneVoice voice(48000);
  std::string why;
  const uint8_t junk[] = {'R', 'I', 'F', 'X', 1, 2, 3};
  EXPECT_EQ(voice.Load(junk, &why), -1);
  EXPECT_EQ(why, "not a RIFF WAVE file");
  // Playing a handle never loaded is a stop.
  const std::vector<float> x = Render(voice, 1024, {{0, [&] { voice.Play(7); }}});
  EXPECT_EQ(testing::Peak(x, 0, x.size()), 0.0f);
}

}  // namespace
}  // namespace tonbo
