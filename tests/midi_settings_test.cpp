// The player's key, speed and volume on MIDI files.
#include <gtest/gtest.h>

#include "core/midi_settings.h"
#include "core/smf_reader.h"
#include "tests/platform_fixtures.h"
#include "tests/smf_heard.h"

namespace tonbo {
namespace {

using testing::Smf;
using testing::Track;

using Played = test_support::SmfHeard;

// Applies the settings to the file and parses the result back, so a test can compare what is
// heard; a non-null `bytes` also receives the raw output, for checks such as its size.
Played Play(const std::vector<uint8_t>& midi, const MidiPlaySettings& s, std::vector<uint8_t>* bytes = nullptr) {
  std::vector<uint8_t> out;
  ApplyPlaySettings(midi, s, out);
  if (bytes) *bytes = out;
  return test_support::HeardOf(out);
}

TEST(MidiPlaySettings, KeySpeedAndVolumeChangeOnlyTheirNumbers) {
  // Tempos sit in one track and notes in the other. The music lasts 2400 ticks: 960 at half a
  // second a quarter make 1 s, the other 1440 at one second make 3 s, hence 4.0 as written.
  const std::vector<uint8_t> melody = Smf(
      1, 480,
      {Track().Tempo(0, 500000).Tempo(960, 1000000).End(0),
       Track().Note(0, 60, 960, 100).Note(0, 120, 960, 50).Event(0, {0x99, 36, 90}).Event(480, {0x89, 36, 0}).End(0)});
  struct Case {
    const char* what;
    // In order key in semitones, speed where 16 is as written and 32 doubles it, and volume in
    // percent. Velocities round down: 50 at 127 percent is 63.5, expected as 63.
    MidiPlaySettings settings;
    // Channel, pitch and velocity; channel 9 holds the drums, whose pitch the key must leave at
    // 36.
    std::vector<std::tuple<int, int, int>> noteOns;
    std::vector<uint32_t> tempos;
    double seconds;
  };
  // clang-format off
  const Case cases[] = {
      {"as written", {}, {{0, 60, 100}, {0, 120, 50}, {9, 36, 90}}, {500000, 1000000}, 4.0},
      {"a fifth up, the drums and the top as they can", {7, 16, 100}, {{0, 67, 100}, {0, 127, 50}, {9, 36, 90}},
       {500000, 1000000}, 4.0},
      {"twice as fast", {0, 32, 100}, {{0, 60, 100}, {0, 120, 50}, {9, 36, 90}}, {250000, 500000}, 2.0},
      {"half as loud, and louder only up to 127", {0, 16, 50}, {{0, 60, 50}, {0, 120, 25}, {9, 36, 45}},
       {500000, 1000000}, 4.0},
      {"louder", {0, 16, 127}, {{0, 60, 127}, {0, 120, 63}, {9, 36, 114}}, {500000, 1000000}, 4.0},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    const Played p = Play(melody, c.settings, &bytes);
    EXPECT_EQ(p.noteOns, c.noteOns) << c.what;
    EXPECT_EQ(p.tempos, c.tempos) << c.what;
    EXPECT_DOUBLE_EQ(p.seconds, c.seconds) << c.what;
    // A tempo already stands at tick 0, so values change in place and nothing is inserted.
    EXPECT_EQ(bytes.size(), melody.size()) << c.what;
  }
  // Default settings must give back the very same bytes.
  std::vector<uint8_t> same;
  ApplyPlaySettings(melody, {}, same);
  EXPECT_EQ(same, melody);
}

// Without a tempo event MIDI plays at 500000 microseconds a quarter, so double speed needs an
// explicit 250000 at the start.
TEST(MidiPlaySettings, ASpeedChangeGivesAFileWithoutATempoAtItsStartOne) {
  // No tempo event at all, and one only later, after bytes before "MThd".
  std::vector<uint8_t> later = {'x', 'y'};
  const std::vector<uint8_t> laterSmf = Smf(0, 480,
                                            {Track().Note(0, 60, 480).Tempo(0, 1000000).Note(0, 62, 480).End(0)});
  // The two leading bytes shift every chunk, so offsets counted from the file's start would miss.
  later.insert(later.end(), laterSmf.begin(), laterSmf.end());
  const struct Case {
    std::vector<uint8_t> file;
    std::vector<uint32_t> tempos;
    double seconds;
  } cases[] = {
      {Smf(0, 480, {Track().Note(0, 60, 960).End(0)}), {250000}, 0.5},
      {later, {250000, 500000}, 0.25 + 0.5},
  };
  for (const Case& c : cases) {
    const Played p = Play(c.file, {0, 32, 100});
    EXPECT_EQ(p.tempos, c.tempos);
    EXPECT_DOUBLE_EQ(p.seconds, c.seconds);
  }
}

}  // namespace
}  // namespace tonbo
