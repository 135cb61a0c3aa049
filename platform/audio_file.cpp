#include "platform/audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <vector>

namespace tonbo {

// A FLAC file: libsndfile encodes, the OutputFile holds what it writes.
// libsndfile seeks back at the end to fill in the stream's header, so the
// callbacks keep a position of their own and write there.
struct AudioFileWriter::Flac {
  OutputFile file;
  SNDFILE* sound = nullptr;
  int64_t size = 0;      // bytes written so far
  int64_t position = 0;  // where the next bytes go
  IoResult failure;      // the first write the file refused
  std::vector<int16_t> pcm;

  ~Flac() {
    if (sound) sf_close(sound);
  }

  static Flac& Of(void* user) { return *static_cast<Flac*>(user); }

  static sf_count_t Length(void* user) { return Of(user).size; }

  static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    Flac& f = Of(user);
    const int64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f.position : f.size;
    const int64_t to = from + offset;
    // Only within what is written, and only where the output can seek.
    if (to < 0 || to > f.size || (to != f.position && !f.file.CanSeek())) return -1;
    f.position = to;
    return to;
  }

  static sf_count_t Tell(void* user) { return Of(user).position; }

  static sf_count_t Read(void*, sf_count_t, void*) { return 0; }  // written only

  static sf_count_t Write(const void* data, sf_count_t count, void* user) {
    Flac& f = Of(user);
    if (!f.failure || count <= 0) return 0;
    const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data), std::size_t(count));
    // Over what is written already, then on at the end.
    const std::size_t over = std::size_t(std::min<int64_t>(count, f.size - f.position));
    IoResult r;
    if (over > 0) r = f.file.WriteAt(uint64_t(f.position), bytes.first(over));
    if (r && over < bytes.size()) r = f.file.Write(bytes.subspan(over));
    if (!r) {
      f.failure = r;
      return 0;
    }
    f.position += count;
    f.size = std::max(f.size, f.position);
    return count;
  }
};

AudioFileWriter::AudioFileWriter() = default;
AudioFileWriter::~AudioFileWriter() = default;

IoResult AudioFileWriter::Open(const std::string& path, int rate, WriteOptions options, AudioFileType type) {
  flac_.reset();
  if (type == AudioFileType::Wav) return wave_.Open(path, rate, options);
  auto flac = std::make_unique<Flac>();
  if (IoResult r = flac->file.Open(path, options); !r) return r;
  SF_VIRTUAL_IO io{&Flac::Length, &Flac::Seek, &Flac::Read, &Flac::Write, &Flac::Tell};
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  flac->sound = sf_open_virtual(&io, SFM_WRITE, &info, flac.get());
  if (!flac->sound) {
    if (!flac->failure) return flac->failure;
    return IoResult::Failure(std::string("cannot start the FLAC encoder: ") + sf_strerror(nullptr));
  }
  flac_ = std::move(flac);
  return {};
}

void AudioFileWriter::OpenStandardOutput(int rate) {
  flac_.reset();
  wave_.OpenStandardOutput(rate);
}

IoResult AudioFileWriter::Write(const float* stereo, int frames) {
  if (!flac_) return wave_.Write(stereo, frames);
  Flac& f = *flac_;
  f.pcm.resize(std::size_t(2 * frames));
  std::transform(stereo, stereo + 2 * frames, f.pcm.begin(), Pcm16);
  if (sf_writef_short(f.sound, f.pcm.data(), frames) == frames) return {};
  return !f.failure ? f.failure : IoResult::Failure(std::string("cannot encode FLAC: ") + sf_strerror(f.sound));
}

IoResult AudioFileWriter::Finish() {
  if (!flac_) return wave_.Finish();
  Flac& f = *flac_;
  // Closing flushes the last frames and fills in the stream's header.
  const int closed = sf_close(f.sound);
  f.sound = nullptr;
  IoResult r = !f.failure    ? f.failure
               : closed != 0 ? IoResult::Failure(std::string("cannot finish the FLAC file: ") + sf_error_number(closed))
                             : f.file.Commit();
  flac_.reset();
  return r;
}

}  // namespace tonbo
