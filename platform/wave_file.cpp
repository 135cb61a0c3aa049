#include "platform/wave_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/byte_reader.h"

namespace tonbo {
namespace {

std::optional<uint32_t> ReadLE(ByteReader& r, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    const int b = r.Next();
    if (b == kEndOfInput) return std::nullopt;
    v |= uint32_t(b) << (8 * i);
  }
  return v;
}

std::optional<WaveData> Fail(std::string* why, const char* text) {
  if (why) *why = text;
  return std::nullopt;
}

std::string Reason() { return std::strerror(errno); }

void PutLE(uint8_t* p, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) p[i] = uint8_t(v >> (8 * i));
}

bool WriteAll(int fd, const void* data, std::size_t n, off_t at = -1) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    const ssize_t put = at < 0 ? ::write(fd, p, n) : ::pwrite(fd, p, n, at);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += put;
    n -= std::size_t(put);
    if (at >= 0) at += put;
  }
  return true;
}

constexpr std::size_t kHeaderBytes = 44;
// A RIFF file counts its bytes in 32 bits.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

}  // namespace

std::optional<WaveData> ParseWave(std::span<const uint8_t> bytes, std::string* why) {
  ByteReader r(bytes);
  if (!r.LooksAt("RIFF") || !r.LooksAt("WAVE", 8)) return Fail(why, "not a RIFF WAVE file");
  r.Skip(12);
  WaveData wave;
  bool haveFormat = false;
  while (r.remaining() >= 8) {
    const bool isFormat = r.LooksAt("fmt ");
    const bool isData = r.LooksAt("data");
    r.Skip(4);
    const uint32_t size = *ReadLE(r, 4);
    const std::size_t start = r.pos();
    if (isFormat) {
      const auto tag = ReadLE(r, 2), channels = ReadLE(r, 2), rate = ReadLE(r, 4);
      r.Skip(6);  // bytes per second, block align
      const auto bits = ReadLE(r, 2);
      if (!bits || size < 16) return Fail(why, "the WAVE format chunk is cut short");
      if (*tag != 1) return Fail(why, "the WAVE data is not PCM");
      if (*channels < 1 || *channels > 2) return Fail(why, "the WAVE data has neither one nor two channels");
      if (*bits != 8 && *bits != 16) return Fail(why, "the WAVE data has neither 8 nor 16 bits");
      if (*rate < 1000 || *rate > 384000) return Fail(why, "the WAVE sample rate is out of range");
      wave.format = {int(*channels), int(*rate), int(*bits)};
      haveFormat = true;
    } else if (isData) {
      if (!haveFormat) return Fail(why, "the WAVE data comes before its format");
      const std::size_t frameBytes = std::size_t(wave.format.channels * wave.format.bits / 8);
      const std::span<const uint8_t> data = r.Take(size);
      const std::size_t frames = data.size() / frameBytes;
      wave.samples.resize(frames);
      for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < wave.format.channels; ++c) {
          if (wave.format.bits == 8) {
            sum += (float(data[f * frameBytes + std::size_t(c)]) - 128.0f) / 128.0f;
          } else {
            const std::size_t at = f * frameBytes + 2 * std::size_t(c);
            sum += float(int16_t(uint16_t(data[at] | data[at + 1] << 8))) / 32768.0f;
          }
        }
        wave.samples[f] = sum / float(wave.format.channels);
      }
      if (frames == 0) return Fail(why, "the WAVE file holds no samples");
      return wave;
    }
    // Chunks are word aligned.
    r.Seek(start);
    r.Skip(std::size_t(size) + (size & 1));
  }
  return Fail(why, haveFormat ? "the WAVE file holds no data" : "the WAVE file has no format");
}

WaveWriter::~WaveWriter() { Discard(); }

void WaveWriter::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temp_.c_str());
  }
  fd_ = -1;
}

IoResult WaveWriter::Open(const std::string& path, int rate) {
  Discard();
  path_ = path;
  rate_ = rate;
  dataBytes_ = 0;
  temp_ = path + ".XXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) return IoResult::Failure(Reason());
  const uint8_t header[kHeaderBytes] = {};
  if (!WriteAll(fd_, header, sizeof header)) {
    const std::string why = Reason();
    Discard();
    return IoResult::Failure(why);
  }
  return {};
}

IoResult WaveWriter::Write(const float* stereo, int frames) {
  if (fd_ < 0) return IoResult::Failure("not open");
  const std::size_t n = std::size_t(2 * frames);
  if (dataBytes_ + 2 * n > kMaxDataBytes) return IoResult::Failure("the render is longer than a WAVE file can hold");
  pcm_.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    pcm_[i] = int16_t(std::lrint(std::clamp(stereo[i], -1.0f, 1.0f) * 32767.0f));
  if (!WriteAll(fd_, pcm_.data(), 2 * n)) return IoResult::Failure(Reason());
  dataBytes_ += 2 * n;
  return {};
}

IoResult WaveWriter::Finish() {
  if (fd_ < 0) return IoResult::Failure("not open");
  uint8_t h[kHeaderBytes];
  std::memcpy(h, "RIFF", 4);
  PutLE(h + 4, uint32_t(36 + dataBytes_), 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLE(h + 16, 16, 4);
  PutLE(h + 20, 1, 2);  // PCM
  PutLE(h + 22, 2, 2);  // stereo
  PutLE(h + 24, uint32_t(rate_), 4);
  PutLE(h + 28, uint32_t(rate_ * 4), 4);
  PutLE(h + 32, 4, 2);
  PutLE(h + 34, 16, 2);
  std::memcpy(h + 36, "data", 4);
  PutLE(h + 40, uint32_t(dataBytes_), 4);
  if (!WriteAll(fd_, h, sizeof h, 0)) {
    const std::string why = Reason();
    Discard();
    return IoResult::Failure(why);
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0) {
    const std::string why = Reason();
    ::unlink(temp_.c_str());
    return IoResult::Failure(why);
  }
  return {};
}

}  // namespace tonbo
