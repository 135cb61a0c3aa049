#pragma once
// Sound files read back, WAVE and FLAC alike, through libsndfile: the
// samples as 16-bit values (what the file holds) and as floats by channel.

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tonbo::testing {

struct SoundFile {
  bool ok = false;
  int rate = 0;
  int channels = 0;
  int format = 0;            // SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | ...
  std::vector<int16_t> pcm;  // interleaved
  std::vector<float> left, right;
  int64_t frames() const { return int64_t(left.size()); }
};

inline SoundFile ReadSoundFile(const std::string& path) {
  SoundFile s;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return s;
  s.rate = info.samplerate;
  s.channels = info.channels;
  s.format = info.format;
  // In blocks: a stream written where it could not seek back leaves its
  // length unknown (as the largest count).
  std::vector<int16_t> block(std::size_t(4096 * info.channels));
  sf_count_t got = 0;
  for (sf_count_t n; (n = sf_readf_short(f, block.data(), 4096)) > 0; got += n)
    s.pcm.insert(s.pcm.end(), block.begin(), block.begin() + n * info.channels);
  sf_close(f);
  s.ok = got > 0 && (got == info.frames || info.frames == SF_COUNT_MAX);
  for (sf_count_t i = 0; i < got; ++i) {
    s.left.push_back(float(s.pcm[std::size_t(i * info.channels)]) / 32768.0f);
    s.right.push_back(float(s.pcm[std::size_t(i * info.channels + info.channels - 1)]) / 32768.0f);
  }
  return s;
}

}  // namespace tonbo::testing
