// The editor's 60 note samples SOUND60..SOUND119 as the program carries them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

#include "platform/note_samples.h"
#include "platform/temp_file.h"
#include "platform/wave_file.h"
#include "tests/platform_fixtures.h"

namespace tonbo {
namespace {

using testing::Cents;
using testing::EqualTempered;

uint32_t LE(std::span<const uint8_t> b, std::size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= uint32_t(b[at + std::size_t(i)]) << (8 * i);
  return v;
}

std::span<const uint8_t> DataOf(std::span<const uint8_t> wave) { return wave.subspan(44, LE(wave, 40, 4)); }

TEST(NoteSamples, EachIsACompletePcmMonoWaveAt11025HzWith8Bits) {
  for (int pitch = 60; pitch <= 119; ++pitch) {
    SCOPED_TRACE(pitch);
    const std::span<const uint8_t> w = NoteSampleOfPitch(pitch);
    ASSERT_GE(w.size(), 46u);
    EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
    EXPECT_EQ(LE(w, 4, 4), w.size() - 8);
    EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(LE(w, 16, 4), 16u);
    EXPECT_EQ(LE(w, 20, 2), 1u);  // PCM
    EXPECT_EQ(LE(w, 22, 2), 1u);  // one channel
    EXPECT_EQ(LE(w, 24, 4), 11025u);
    EXPECT_EQ(LE(w, 28, 4), 11025u);
    EXPECT_EQ(LE(w, 32, 2), 1u);
    EXPECT_EQ(LE(w, 34, 2), 8u);
    EXPECT_EQ(std::string(w.begin() + 36, w.begin() + 40), "data");
    const uint32_t n = LE(w, 40, 4);
    EXPECT_EQ(w.size(), 44 + n + (n & 1));  // with the pad byte of an odd chunk
    std::string why;
    const auto parsed = ParseWave(w, &why);
    ASSERT_TRUE(parsed) << why;
    EXPECT_EQ(parsed->samples.size(), n);
  }
}

TEST(NoteSamples, HoldValues1To254AroundTheMiddleAtNearlyFullAmplitude) {
  for (int pitch = 60; pitch <= 119; ++pitch) {
    SCOPED_TRACE(pitch);
    const std::span<const uint8_t> d = DataOf(NoteSampleOfPitch(pitch));
    int lo = 255, hi = 0;
    double sum = 0;
    for (uint8_t v : d) {
      lo = std::min<int>(lo, v);
      hi = std::max<int>(hi, v);
      sum += v;
    }
    EXPECT_GE(lo, 1);
    EXPECT_LE(hi, 254);
    EXPECT_NEAR(sum / double(d.size()), 128.0, 1.0);
    // Near the top and bottom whenever the sine's peaks fall near samples.
    EXPECT_GE(hi - lo, pitch < 100 ? 248 : 150);
  }
}

// The pitch by fitting whole periods: the buffer is a loop, so its discrete
// Fourier transform puts a clean sine of k periods in bin k alone.
TEST(NoteSamples, AreWholePeriodsOfTheNoteWithinOneCent) {
  for (int pitch = 60; pitch <= 119; ++pitch) {
    SCOPED_TRACE(pitch);
    const std::span<const uint8_t> d = DataOf(NoteSampleOfPitch(pitch));
    const std::size_t n = d.size();
    const double f = EqualTempered(pitch);
    const int k = int(std::lround(f * double(n) / 11025.0));
    std::complex<double> bin = 0;
    double energy = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = d[i] - 128.0;
      bin += x * std::polar(1.0, -2 * M_PI * k * double(i) / double(n));
      energy += x * x;
    }
    // Bins k and n - k hold the sine; everything else is 8-bit rounding.
    const double inBin = 2 * std::norm(bin) / double(n);
    EXPECT_GT(inBin / energy, 0.999);
    EXPECT_LT(std::fabs(Cents(k * 11025.0 / double(n), f)), 1.0);
    EXPECT_GE(k, 14);  // close to 20 periods
    EXPECT_LE(k, 60);
  }
}

// Below half the sample rate the tone is heard at its own pitch, and its
// zero crossings say so; above (pitch 113 and up) a sine at 11025 samples
// per second is heard at its alias 11025 Hz - f, as the editor always had it.
TEST(NoteSamples, ZeroCrossingsGiveThePitchUpToHalfTheSampleRate) {
  for (int pitch = 60; pitch <= 119; ++pitch) {
    SCOPED_TRACE(pitch);
    const std::span<const uint8_t> d = DataOf(NoteSampleOfPitch(pitch));
    const std::size_t n = d.size();
    int upward = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const int a = d[(i + n - 1) % n] - 128, b = d[i] - 128;
      upward += a < 0 && b >= 0;
    }
    const double heard = upward * 11025.0 / double(n);
    const double f = EqualTempered(pitch);
    if (f < 11025.0 / 2)
      EXPECT_LT(std::fabs(Cents(heard, f)), 1.0) << heard;
    else
      EXPECT_NEAR(heard, 11025.0 - f, (11025.0 - f) * 0.005) << heard;
  }
}

TEST(NoteSamples, HoldTwentyPeriodsWhereThatKeepsThePitch) {
  // 20 periods of middle C are 842.8 samples, of 440 Hz 501.1.
  EXPECT_EQ(DataOf(NoteSampleOfPitch(60)).size(), 843u);
  EXPECT_EQ(DataOf(NoteSampleOfPitch(69)).size(), 501u);
}

TEST(NoteSamples, AreFoundByResourceName) {
  EXPECT_EQ(FindNoteSample("SOUND60").data(), NoteSampleOfPitch(60).data());
  EXPECT_EQ(FindNoteSample("SOUND119").data(), NoteSampleOfPitch(119).data());
  for (const char* name : {"SOUND59", "SOUND120", "SOUND060", "sound60", "SOUND", "SOUND6x", "SOUND-60"})
    EXPECT_TRUE(FindNoteSample(name).empty()) << name;
  EXPECT_TRUE(NoteSampleOfPitch(59).empty());
  EXPECT_TRUE(NoteSampleOfPitch(120).empty());
}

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
  EXPECT_EQ(Shell(soxi + "-r " + file.path()), "11025");
  EXPECT_EQ(Shell(soxi + "-c " + file.path()), "1");
  EXPECT_EQ(Shell(soxi + "-b " + file.path()), "8");
  EXPECT_EQ(Shell(soxi + "-s " + file.path()), "501");
  EXPECT_EQ(Shell(soxi + "-e " + file.path()), "Unsigned Integer PCM");
}

TEST(WaveFile, RejectsWhatIsNotPcmWave) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* why;
  };
  auto wave = [](uint16_t tag, uint16_t channels, uint16_t bits, uint32_t dataBytes) {
    std::vector<uint8_t> w = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
    auto put = [&](uint32_t v, int n) {
      for (int i = 0; i < n; ++i) w.push_back(uint8_t(v >> (8 * i)));
    };
    put(tag, 2), put(channels, 2), put(11025, 4), put(11025, 4), put(1, 2), put(bits, 2);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    put(dataBytes, 4);
    w.insert(w.end(), dataBytes > 8 ? 8 : dataBytes, 128);
    return w;
  };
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
  EXPECT_EQ(cut->samples.size(), 8u);
}

}  // namespace
}  // namespace tonbo
