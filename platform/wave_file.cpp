/*
 * Turns RIFF WAVE bytes into mono floats and writes renders as 16-bit stereo. ParseWave walks the
 * chunks, keeps the format it meets and returns at the first data chunk. On the writing side,
 * opening puts down a header with unknown lengths, Write appends samples and counts their bytes,
 * and Finish replaces the header where the output can seek, then commits. The rate and the byte
 * count set by Begin carry through to that second header.
 */
#include "platform/wave_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/byte_reader.h"

namespace tonbo {
namespace {

// Least significant byte first: 44 AC 00 00 (hex) gives 44100. Input that ends early gives
// nothing, not a partial value.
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

void PutLE(uint8_t* p, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) p[i] = uint8_t(v >> (8 * i));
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
    // The loop condition has made sure of 8 bytes, 4 for the name and 4 for this size, so the
    // value is there.
    const uint32_t size = *ReadLE(r, 4);
    const std::size_t start = r.pos();
    if (isFormat) {
      const auto tag = ReadLE(r, 2), channels = ReadLE(r, 2), rate = ReadLE(r, 4);
      r.Skip(6);  // bytes per second, block align
      const auto bits = ReadLE(r, 2);
      // bits is the last field read, so its presence vouches for tag, channels and rate, which are
      // dereferenced below.
      if (!bits || size < 16) return Fail(why, "the WAVE format chunk is cut short");
      if (*tag != 1) return Fail(why, "the WAVE data is not PCM");
      if (*channels < 1 || *channels > 2) return Fail(why, "the WAVE data has neither one nor two channels");
      if (*bits != 8 && *bits != 16) return Fail(why, "the WAVE data has neither 8 nor 16 bits");
      if (*rate < 1000 || *rate > 384000) return Fail(why, "the WAVE sample rate is out of range");
      wave.format = {int(*channels), int(*rate), int(*bits)};
      haveFormat = true;
    } else if (isData) {
      if (!haveFormat) return Fail(why, "the WAVE data comes before its format");
      // From 1 to 4, never zero, because the format checks admit only one or two channels of 8 or
      // 16 bits.
      const std::size_t frameBytes = std::size_t(wave.format.channels * wave.format.bits / 8);
      const std::span<const uint8_t> data = r.Take(size);
      // Counted from the bytes taken, not from the declared size; a partial last frame is dropped,
      // so 10 bytes at 4 a frame give 2 frames.
      const std::size_t frames = data.size() / frameBytes;
      wave.samples.resize(frames);
      for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < wave.format.channels; ++c) {
          if (wave.format.bits == 8) {
            // Unsigned bytes have their silence at 128: 0 becomes -1 and 255 becomes 127/128.
            sum += (float(data[f * frameBytes + std::size_t(c)]) - 128.0f) / 128.0f;
          } else {
            const std::size_t at = f * frameBytes + 2 * std::size_t(c);
            sum += float(int16_t(uint16_t(data[at] | data[at + 1] << 8))) / 32768.0f;
          }
        }
        // The mean of the channels, so that two full-scale ones stay within -1..1.
        wave.samples[f] = sum / float(wave.format.channels);
      }
      if (frames == 0) return Fail(why, "the WAVE file holds no samples");
      return wave;
    }
    // Chunks are word aligned.
    r.Seek(start);
    // Skips from the chunk's start, whatever was read of it, so a format chunk longer than 16
    // bytes is passed whole. A size of 5 skips 6 bytes.
    r.Skip(std::size_t(size) + (size & 1));
  }
  return Fail(why, haveFormat ? "the WAVE file holds no data" : "the WAVE file has no format");
}

namespace {

// The 44-byte header of a 16-bit stereo file with `dataBytes` of samples.
std::array<uint8_t, kHeaderBytes> WaveHeader(int rate, uint32_t riffBytes, uint32_t dataBytes) {
  std::array<uint8_t, kHeaderBytes> h{};
  std::memcpy(h.data(), "RIFF", 4);
  PutLE(h.data() + 4, riffBytes, 4);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  PutLE(h.data() + 16, 16, 4);
  PutLE(h.data() + 20, 1, 2);  // PCM
  PutLE(h.data() + 22, 2, 2);  // stereo
  PutLE(h.data() + 24, uint32_t(rate), 4);
  // Bytes per second at 4 bytes a frame: 44100 gives 176400.
  PutLE(h.data() + 28, uint32_t(rate * 4), 4);
  PutLE(h.data() + 32, 4, 2);
  PutLE(h.data() + 34, 16, 2);
  std::memcpy(h.data() + 36, "data", 4);
  PutLE(h.data() + 40, dataBytes, 4);
  return h;
}

}  // namespace

// Clipping comes before the conversion so the result fits 16 bits. The scale is symmetric: -1
// gives -32767, and -32768 does not occur.
int16_t Pcm16(float sample) { return int16_t(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)); }

IoResult WaveWriter::Open(const std::string& path, int rate, WriteOptions options) {
  if (IoResult r = file_.Open(path, options); !r) return r;
  return Begin(rate);
}

void WaveWriter::OpenStandardOutput(int rate) {
  file_.OpenStandardOutput();
  Begin(rate);
}

IoResult WaveWriter::Begin(int rate) {
  rate_ = rate;
  dataBytes_ = 0;
  // Lengths unknown until the end; filled in then where the output can seek.
  return file_.Write(WaveHeader(rate_, 0xFFFFFFFF, 0xFFFFFFFF));
}

IoResult WaveWriter::Write(const float* stereo, int frames) {
  const std::size_t n = std::size_t(2 * frames);
  // Checked before anything is written, so the byte count stays small enough for both 32-bit
  // lengths in the header.
  if (dataBytes_ + 2 * n > kMaxDataBytes) return IoResult::Failure("the render is longer than a WAVE file can hold");
  pcm_.resize(n);
  for (std::size_t i = 0; i < n; ++i) pcm_[i] = Pcm16(stereo[i]);
  if (IoResult r = file_.Write({reinterpret_cast<const uint8_t*>(pcm_.data()), 2 * n}); !r) return r;
  dataBytes_ += 2 * n;
  return {};
}

IoResult WaveWriter::Finish() {
  if (file_.CanSeek()) {
    // The RIFF length leaves out its own first 8 bytes: 44 - 8 = 36 plus the data, so 1000 bytes
    // of samples give 1036.
    const auto h = WaveHeader(rate_, uint32_t(36 + dataBytes_), uint32_t(dataBytes_));
    if (IoResult r = file_.WriteAt(0, h); !r) return r;
  }
  return file_.Commit();
}

}  // namespace tonbo
