// Rendered sound as WAVE or FLAC files: the same samples either way, read
// back through libsndfile, and the write contract kept by both.
#include "platform/audio_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <thread>

#include "tests/platform_fixtures.h"
#include "tests/sound_file_support.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using test_support::TempDir;

// A second of a chord at 44100 Hz, different in the two channels, with
// samples beyond full scale that must come out clipped.
std::vector<float> Chord() {
  std::vector<float> frames;
  for (int i = 0; i < 44100; ++i) {
    const double t = i / 44100.0;
    frames.push_back(float(0.5 * std::sin(2 * M_PI * 440 * t) + 0.3 * std::sin(2 * M_PI * 660 * t)));
    frames.push_back(float(1.4 * std::sin(2 * M_PI * 330 * t)));
  }
  return frames;
}

IoResult WriteFile(const std::string& path, AudioFileType type, const std::vector<float>& frames, int block = 1000) {
  AudioFileWriter file;
  if (IoResult r = file.Open(path, 44100, {}, type); !r) return r;
  const int total = int(frames.size() / 2);
  for (int at = 0; at < total; at += block)
    if (IoResult r = file.Write(frames.data() + 2 * at, std::min(block, total - at)); !r) return r;
  return file.Finish();
}

TEST(AudioFile, WaveAndFlacHoldTheSameSixteenBitSamples) {
  TempDir dir;
  const std::vector<float> chord = Chord();
  ASSERT_TRUE(WriteFile(dir / "chord.wav", AudioFileType::Wav, chord));
  ASSERT_TRUE(WriteFile(dir / "chord.flac", AudioFileType::Flac, chord));
  const testing::SoundFile wav = testing::ReadSoundFile(dir / "chord.wav");
  const testing::SoundFile flac = testing::ReadSoundFile(dir / "chord.flac");
  ASSERT_TRUE(wav.ok);
  ASSERT_TRUE(flac.ok);
  EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(flac.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  for (const testing::SoundFile* f : {&wav, &flac}) {
    EXPECT_EQ(f->rate, 44100);
    EXPECT_EQ(f->channels, 2);
    EXPECT_EQ(f->frames(), 44100);
  }
  EXPECT_EQ(flac.pcm, wav.pcm);
  // The samples as the WAVE writer rounds them, the loud channel clipped.
  EXPECT_EQ(wav.pcm[2 * 1000], Pcm16(chord[2 * 1000]));
  EXPECT_EQ(*std::max_element(wav.pcm.begin(), wav.pcm.end()), 32767);
  EXPECT_NEAR(testing::ZeroCrossingFrequency(flac.right, 0, 44100, 44100), 330, 0.1);
  // Without loss, and smaller.
  struct stat w {
  }, f{};
  ASSERT_EQ(::stat((dir / "chord.wav").c_str(), &w), 0);
  ASSERT_EQ(::stat((dir / "chord.flac").c_str(), &f), 0);
  EXPECT_LT(f.st_size, w.st_size / 2);
}

TEST(AudioFile, AFailedOrDroppedFileLeavesTheOldOneAsItWas) {
  TempDir dir;
  const std::string old = dir.WriteText("song.flac", "the file that was there");
  for (AudioFileType type : {AudioFileType::Wav, AudioFileType::Flac}) {
    {
      AudioFileWriter file;
      ASSERT_TRUE(file.Open(old, 44100, {}, type));
      const std::vector<float> chord = Chord();
      ASSERT_TRUE(file.Write(chord.data(), 44100));
      // Dropped before Finish, as when a render fails half way.
    }
    EXPECT_EQ(test_support::ReadText(old), "the file that was there");
  }
  // A file the person may not write is not replaced.
  ASSERT_EQ(::chmod(old.c_str(), 0444), 0);
  AudioFileWriter file;
  const IoResult refused = file.Open(old, 44100, {}, AudioFileType::Flac);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.problem, IoProblem::WriteProtected);
  EXPECT_EQ(test_support::ReadText(old), "the file that was there");
}

TEST(AudioFile, AFullDiskIsAFailureNotAFile) {
  for (AudioFileType type : {AudioFileType::Wav, AudioFileType::Flac}) {
    const IoResult r = WriteFile("/dev/full", type, Chord());
    EXPECT_FALSE(r);
    EXPECT_EQ(r.code, ENOSPC) << r.error;
  }
}

// Where the output cannot seek (a FIFO), FLAC goes out as a stream whose
// header does not know the length; it still decodes to every sample.
TEST(AudioFile, FlacIntoAFifoStillDecodes) {
  TempDir dir;
  const std::string fifo = dir / "out.flac";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = test_support::ReadText(fifo); });
  const IoResult written = WriteFile(fifo, AudioFileType::Flac, Chord());
  reader.join();
  ASSERT_TRUE(written) << written.error;
  const std::string copy = dir.WriteText("copy.flac", received);
  const testing::SoundFile flac = testing::ReadSoundFile(copy);
  ASSERT_TRUE(flac.ok);
  EXPECT_EQ(flac.frames(), 44100);
}

}  // namespace
}  // namespace tonbo
