// The editor's 60 note samples SOUND60..SOUND119 as the program carries them,
// and as it makes them for an output of another rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

#include "platform/note_samples.h"
#include "platform/note_wave.h"
#include "platform/temp_file.h"
#include "platform/wave_file.h"
#include "tests/platform_fixtures.h"

namespace tonbo {
namespace {

using testing::Cents;
using testing::EqualTempered;

// Puts together n little-endian bytes from offset `at`, lowest byte first: 80 BB 00 00 gives
// 0xBB80, which is 48000. n may be at most 4, and at + n must lie within b, since a span's index
// is not checked.
uint32_t LE(std::span<const uint8_t> b, std::size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= uint32_t(b[at + std::size_t(i)]) << (8 * i);
  return v;
}

// Relies on the fixed layout the first test pins down: a 44-byte header with the data length at
// offset 40. A wave with further chunks before its data would be cut at the wrong place.
std::span<const uint8_t> DataOf(std::span<const uint8_t> wave) { return wave.subspan(44, LE(wave, 40, 4)); }

// The samples as 16-bit values.
std::vector<int> ValuesOf(std::span<const uint8_t> data) {
  std::vector<int> v;
  // The two bytes are joined as an int and the cast to int16_t brings back the sign: 01 82 is
  // 0x8201 = 33281, which becomes -32255. A last odd byte is dropped.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) v.push_back(int16_t(data[i] | data[i + 1] << 8));
  return v;
}

TEST(NoteSamples, EachIsACompletePcmMonoWaveAt48000HzWith16Bits) {
  for (int pitch = 60; pitch <= 119; ++pitch) {
    SCOPED_TRACE(pitch);
    const std::span<const uint8_t> w = NoteSampleOfPitch(pitch);
    // 44 header bytes and at least two samples. It must be an ASSERT, because the reads below
    // index into the header.
    ASSERT_GE(w.size(), 48u);
    EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
    // The RIFF size leaves out its own four bytes and the four of the tag before it.
    EXPECT_EQ(LE(w, 4, 4), w.size() - 8);
    EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(LE(w, 16, 4), 16u);
    EXPECT_EQ(LE(w, 20, 2), 1u);  // PCM
    EXPECT_EQ(LE(w, 22, 2), 1u);  // one channel
    EXPECT_EQ(LE(w, 24, 4), 48000u);
    // Bytes per second: 48000 frames of 2 bytes, the frame size checked next.
    EXPECT_EQ(LE(w, 28, 4), 96000u);
    EXPECT_EQ(LE(w, 32, 2), 2u);
    EXPECT_EQ(LE(w, 34, 2), 16u);
    EXPECT_EQ(std::string(w.begin() + 36, w.begin() + 40), "data");
    const uint32_t n = LE(w, 40, 4);
    // The data is the last chunk, with nothing after it.
    EXPECT_EQ(w.size(), 44 + n);
    std::string why;
    const auto parsed = ParseWave(w, &why);
    ASSERT_TRUE(parsed) << why;
    EXPECT_EQ(parsed->samples.size(), n / 2);
  }
}

// The level the 8-bit samples had: 126 of 128 steps each way.
TEST(NoteSamples, StayAtNearlyFullAmplitudeAroundZero) {
  for (int pitch = 60; pitch <= 119; ++pitch) {
    SCOPED_TRACE(pitch);
    const std::vector<int> v = ValuesOf(DataOf(NoteSampleOfPitch(pitch)));
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    double sum = 0;
    for (int x : v) sum += x;
    // 126 steps of 256 are 32256, so the limit is one below that.
    EXPECT_GE(*lo, -32255);
    EXPECT_LE(*hi, 32255);
    // A sine over whole periods sums to zero; a loop cut in mid-period would show up here as an
    // offset.
    EXPECT_NEAR(sum / double(v.size()), 0.0, 2.0);
    // Near the top and bottom whenever the sine's peaks fall near samples.
    EXPECT_GE(*hi - *lo, pitch < 110 ? 64000 : 55000);
  }
}

// The pitch by fitting whole periods: the buffer is a loop, so its discrete
// Fourier transform puts a clean sine of k periods in bin k alone.
TEST(NoteSamples, AreWholePeriodsOfTheNoteWithinHalfACent) {
  for (int pitch = 60; pitch <= 119; ++pitch) {
    SCOPED_TRACE(pitch);
    const std::vector<int> v = ValuesOf(DataOf(NoteSampleOfPitch(pitch)));
    const std::size_t n = v.size();
    const double f = EqualTempered(pitch);
    // The nearest whole number of periods in the buffer: for pitch 69, 440 * 2182 / 48000 =
    // 20.002, so k is 20.
    const int k = int(std::lround(f * double(n) / 48000.0));
    std::complex<double> bin = 0;
    double energy = 0;
    for (std::size_t i = 0; i < n; ++i) {
      bin += double(v[i]) * std::polar(1.0, -2 * M_PI * k * double(i) / double(n));
      // By Parseval's theorem the squared magnitudes of all n bins add up to n * energy. A real
      // sine splits evenly between two bins, so twice one bin over that total is 1 for a pure
      // tone.
      energy += double(v[i]) * v[i];
    }
    // Bins k and n - k hold the sine; everything else is rounding.
    EXPECT_GT(2 * std::norm(bin) / double(n) / energy, 0.99999);
    // The pitch heard when the buffer loops: 20 * 48000 / 2182 = 439.96 Hz, about 0.14 cents flat
    // of 440.
    EXPECT_LT(std::fabs(Cents(k * 48000.0 / double(n), f)), 0.5);
    EXPECT_GE(k, 14);  // close to 20 periods
    EXPECT_LE(k, 30);
  }
}

// A loop has a whole number of samples, so 20 periods do not suit each note: at pitch 119 they are
// 121.49 samples, and rounding to 121 would be about 7 cents off. Hence the range of periods
// allowed above.
TEST(NoteSamples, HoldTwentyPeriodsWhereThatKeepsThePitch) {
  // 20 periods of 440 Hz are 2181.8 samples, of middle C 3669.5.
  EXPECT_EQ(DataOf(NoteSampleOfPitch(69)).size(), 2u * 2182);
  EXPECT_EQ(ChooseNoteLoop(EqualTempered(69), 48000).periods, 20);
  EXPECT_EQ(ChooseNoteLoop(EqualTempered(60), 48000).periods, 20);
}

// A rate other than the program's gets loops of its own, as true.
TEST(NoteSamples, AreMadeAtOtherRatesWithTheSameTruth) {
  for (int rate : {44100, 96000, 22050}) {
    for (int pitch = 60; pitch <= 115; ++pitch) {
      SCOPED_TRACE(::testing::Message() << rate << " Hz, pitch " << pitch);
      const std::vector<uint8_t> w = MakeNoteWave(pitch, rate);
      ASSERT_GE(w.size(), 48u);
      EXPECT_EQ(LE(w, 24, 4), uint32_t(rate));
      const NoteLoop loop = ChooseNoteLoop(EqualTempered(pitch), rate);
      // Guards the division by loop.samples below.
      ASSERT_GT(loop.samples, 0);
      EXPECT_EQ(LE(w, 40, 4), 2u * uint32_t(loop.samples));
      EXPECT_LT(std::fabs(Cents(loop.periods * double(rate) / loop.samples, EqualTempered(pitch))), 0.5);
    }
  }
}

TEST(NoteSamples, AreFoundByResourceName) {
  // Comparing addresses shows that both lookups lead to the same stored bytes, not to equal
  // copies.
  EXPECT_EQ(FindNoteSample("SOUND60").data(), NoteSampleOfPitch(60).data());
  EXPECT_EQ(FindNoteSample("SOUND119").data(), NoteSampleOfPitch(119).data());
  // The neighbours of the range, then a leading zero, lower case, no number, a stray letter and a
  // sign: only the exact spelling is found.
  for (const char* name : {"SOUND59", "SOUND120", "SOUND060", "sound60", "SOUND", "SOUND6x", "SOUND-60"})
    EXPECT_TRUE(FindNoteSample(name).empty()) << name;
  EXPECT_TRUE(NoteSampleOfPitch(59).empty());
  EXPECT_TRUE(NoteSampleOfPitch(120).empty());
}

// Returns what the command prints on standard output, without trailing newlines and spaces so that
// it compares directly. The exit status is dropped: a command that cannot start and one that
// prints nothing both give an empty string.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

TEST(NoteSamples, AreWaveFilesOtherToolsRead) {
  if (Shell("command -v soxi").empty()) GTEST_SKIP() << "soxi is not installed";
  TempFile file("sound69", ".wav");
  const std::span<const uint8_t> w = NoteSampleOfPitch(69);
  testing::WriteBytes(file.path(), std::vector<uint8_t>(w.begin(), w.end()));
  const std::string soxi = "soxi ";
  EXPECT_EQ(Shell(soxi + "-r " + file.path()), "48000");
  EXPECT_EQ(Shell(soxi + "-c " + file.path()), "1");
  EXPECT_EQ(Shell(soxi + "-b " + file.path()), "16");
  EXPECT_EQ(Shell(soxi + "-s " + file.path()), "2182");
  EXPECT_EQ(Shell(soxi + "-e " + file.path()), "Signed Integer PCM");
}

TEST(WaveFile, RejectsWhatIsNotPcmWave) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* why;
  };
  // Builds a minimal wave around the fields under test. The RIFF size stays 0 and the byte rate
  // and frame size stay those of 8-bit mono at 11025 Hz, whatever the arguments.
  auto wave = [](uint16_t tag, uint16_t channels, uint16_t bits, uint32_t dataBytes) {
    std::vector<uint8_t> w = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
    auto put = [&](uint32_t v, int n) {
      for (int i = 0; i < n; ++i) w.push_back(uint8_t(v >> (8 * i)));
    };
    put(tag, 2), put(channels, 2), put(11025, 4), put(11025, 4), put(1, 2), put(bits, 2);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    put(dataBytes, 4);
    // Writes at most 8 bytes however many the header claims; 128 is the zero level of unsigned
    // 8-bit samples.
    w.insert(w.end(), dataBytes > 8 ? 8 : dataBytes, 128);
    return w;
  };
  // Each built wave departs from a readable one, wave(1, 1, 8, 4), in a single argument, so the
  // text expected can come from that one alone.
  const Case cases[] = {
      {{}, "not a RIFF WAVE file"},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF WAVE file"},
      {wave(3, 1, 8, 4), "the WAVE data is not PCM"},
      {wave(1, 3, 8, 4), "the WAVE data has neither one nor two channels"},
      {wave(1, 1, 24, 4), "the WAVE data has neither 8 nor 16 bits"},
      {wave(1, 1, 8, 0), "the WAVE file holds no samples"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseWave(c.bytes, &why));
    EXPECT_EQ(why, c.why);
  }
  // A data chunk claiming more than the file holds reads what is there.
  const auto cut = ParseWave(wave(1, 1, 8, 1000));
  ASSERT_TRUE(cut);
  // The header claims 1000 bytes, but 8 follow, at one byte a sample.
  EXPECT_EQ(cut->samples.size(), 8u);
}

}  // namespace
}  // namespace tonbo
