#pragma once
// RIFF WAVE files: reading PCM data (the note samples, any looped sample)
// through the bounded reader, and writing 16-bit stereo renders.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/file_io.h"

namespace tonbo {

struct WaveFormat {
  int channels = 0;
  int rate = 0;
  int bits = 0;
};

struct WaveData {
  WaveFormat format;
  std::vector<float> samples;  // mono (channels mixed), -1..1
};

// PCM with 8 (unsigned) or 16 (signed) bits, one or two channels. Nothing
// when the bytes are not such a file; `why` then says what is wrong.
std::optional<WaveData> ParseWave(std::span<const uint8_t> bytes, std::string* why = nullptr);

// A sample of rendered sound in 16 bits: clipped to -1..1 and rounded.
int16_t Pcm16(float sample);

// Writes a 16-bit stereo WAVE file as it is rendered, under the write
// contract of core/file_io: a failed render never leaves a broken file
// under the target's name. Where the output cannot seek (standard output
// into a pipe, a FIFO) the header gives the lengths as unknown (0xFFFFFFFF),
// as streamed WAVE files do.
class WaveWriter {
 public:
  IoResult Open(const std::string& path, int rate, WriteOptions options = {});
  void OpenStandardOutput(int rate);
  // Interleaved stereo frames, clipped to -1..1 and rounded to 16 bits.
  IoResult Write(const float* stereo, int frames);
  IoResult Finish();

 private:
  IoResult Begin(int rate);

  OutputFile file_;
  int rate_ = 0;
  uint64_t dataBytes_ = 0;
  std::vector<int16_t> pcm_;
};

}  // namespace tonbo
