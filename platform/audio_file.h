#pragma once
// Rendered sound as a file: 16-bit stereo WAVE (platform/wave_file.h), or
// FLAC, the same samples compressed without loss, through libsndfile. Both
// are written under the write contract of core/file_io: the samples go
// into an OutputFile as they come, and a render that fails or is dropped
// before Finish leaves no broken file under the target's name and the old
// file as it was. libsndfile writes through callbacks on that OutputFile
// and never opens a path itself.

#include <memory>
#include <string>

#include "core/file_io.h"
#include "platform/wave_file.h"

namespace tonbo {

enum class AudioFileType { Wav, Flac };

class AudioFileWriter {
 public:
  AudioFileWriter();
  ~AudioFileWriter();
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  IoResult Open(const std::string& path, int rate, WriteOptions options = {}, AudioFileType type = AudioFileType::Wav);
  // A WAVE file on standard output.
  void OpenStandardOutput(int rate);
  // Interleaved stereo frames, clipped to -1..1 and rounded to 16 bits.
  IoResult Write(const float* stereo, int frames);
  // Puts the file in its place.
  IoResult Finish();

 private:
  struct Flac;
  WaveWriter wave_;
  std::unique_ptr<Flac> flac_;  // while a FLAC file is written
};

}  // namespace tonbo
