#pragma once
// Shared by the audio engine's tests: Standard MIDI Files written byte by
// byte, and measurements of rendered sound (pitch by zero crossings, onset,
// level).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace tonbo::testing {

inline constexpr const char* kTimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// One MTrk chunk, event by event.
class Track {
 public:
  Track& Event(uint32_t delta, std::initializer_list<uint8_t> bytes) {
    Delta(delta);
    body_.insert(body_.end(), bytes);
    return *this;
  }
  Track& Tempo(uint32_t delta, uint32_t microsPerQuarter) {
    return Event(delta, {0xFF, 0x51, 0x03, uint8_t(microsPerQuarter >> 16), uint8_t(microsPerQuarter >> 8),
                         uint8_t(microsPerQuarter)});
  }
  Track& End(uint32_t delta) { return Event(delta, {0xFF, 0x2F, 0x00}); }
  // Note on, then note off `length` ticks later, on channel 0.
  Track& Note(uint32_t delta, uint8_t key, uint32_t length, uint8_t velocity = 100) {
    Event(delta, {0x90, key, velocity});
    return Event(length, {0x80, key, 0});
  }
  std::vector<uint8_t> Chunk() const {
    std::vector<uint8_t> c = {'M', 'T', 'r', 'k'};
    const uint32_t n = uint32_t(body_.size());
    c.insert(c.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    c.insert(c.end(), body_.begin(), body_.end());
    return c;
  }

 private:
  void Delta(uint32_t v) {
    uint8_t tmp[5];
    int n = 0;
    tmp[n++] = uint8_t(v & 0x7F);
    while (v >>= 7) tmp[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n) body_.push_back(tmp[--n]);
  }
  std::vector<uint8_t> body_;
};

inline std::vector<uint8_t> Smf(uint16_t format, uint16_t division, std::initializer_list<Track> tracks) {
  std::vector<uint8_t> f = {'M',
                            'T',
                            'h',
                            'd',
                            0,
                            0,
                            0,
                            6,
                            uint8_t(format >> 8),
                            uint8_t(format),
                            uint8_t(tracks.size() >> 8),
                            uint8_t(tracks.size()),
                            uint8_t(division >> 8),
                            uint8_t(division)};
  for (const Track& t : tracks) {
    const std::vector<uint8_t> c = t.Chunk();
    f.insert(f.end(), c.begin(), c.end());
  }
  return f;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Frequency from the upward zero crossings of x[from, to), interpolated
// between samples; 0 when fewer than two crossings.
inline double ZeroCrossingFrequency(const std::vector<float>& x, std::size_t from, std::size_t to, int rate) {
  double first = -1, last = -1;
  int count = 0;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < x.size(); ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      const double t = double(i - 1) + double(x[i - 1]) / double(x[i - 1] - x[i]);
      if (first < 0) first = t;
      last = t;
      ++count;
    }
  }
  return count < 2 ? 0 : (count - 1) * double(rate) / (last - first);
}

// Frequency by autocorrelation over x[from, to) between fmin and fmax: the
// first lag whose correlation comes near the best, refined by a parabola.
// For tones rich in harmonics, where zero crossings mislead.
inline double AutocorrelationFrequency(const std::vector<float>& x, std::size_t from, std::size_t to, int rate,
                                       double fmin = 50, double fmax = 2000) {
  const int minLag = int(rate / fmax), maxLag = int(rate / fmin);
  std::vector<double> r(std::size_t(maxLag + 2), 0.0);
  for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
    double s = 0;
    for (std::size_t i = from; i + std::size_t(lag) < to && i + std::size_t(lag) < x.size(); ++i)
      s += double(x[i]) * x[i + std::size_t(lag)];
    r[std::size_t(lag)] = s;
  }
  double best = 0;
  for (int lag = minLag; lag <= maxLag; ++lag) best = std::max(best, r[std::size_t(lag)]);
  for (int lag = minLag; lag <= maxLag; ++lag) {
    const double a = r[std::size_t(lag - 1)], b = r[std::size_t(lag)], c = r[std::size_t(lag + 1)];
    if (b >= 0.9 * best && b >= a && b >= c) {
      const double d = a - 2 * b + c;
      return rate / (lag + (d != 0 ? 0.5 * (a - c) / d : 0.0));
    }
  }
  return 0;
}

inline double Cents(double f, double reference) { return 1200.0 * std::log2(f / reference); }

inline double EqualTempered(int pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

inline float Peak(const std::vector<float>& x, std::size_t from, std::size_t to) {
  float p = 0;
  for (std::size_t i = from; i < to && i < x.size(); ++i) p = std::max(p, std::fabs(x[i]));
  return p;
}

inline double Rms(const std::vector<float>& x, std::size_t from, std::size_t to) {
  double s = 0;
  std::size_t n = 0;
  for (std::size_t i = from; i < to && i < x.size(); ++i, ++n) s += double(x[i]) * x[i];
  return n ? std::sqrt(s / double(n)) : 0;
}

// The first index at or after `from` whose magnitude exceeds `threshold`, or -1.
inline long FirstAbove(const std::vector<float>& x, std::size_t from, float threshold) {
  for (std::size_t i = from; i < x.size(); ++i)
    if (std::fabs(x[i]) > threshold) return long(i);
  return -1;
}

}  // namespace tonbo::testing
