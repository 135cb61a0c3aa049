// Writes the editor's 60 note samples SOUND60..SOUND119: RIFF WAVE files,
// PCM, one channel, 11025 samples per second, 8 bits unsigned, each a whole
// number of periods (close to 20) of a sine at the note's equal-tempered
// frequency, so that a loop of it has no click. Besides the .wav files it
// writes note_samples_data.cpp, which embeds the same bytes in the program.
//
//   make_note_samples OUTPUT_FOLDER

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 11025;
constexpr int kFirstPitch = 60;
constexpr int kLastPitch = 119;
constexpr double kAmplitude = 126.0;  // values 2..254 around 128
constexpr double kToleranceCents = 0.5;

double EqualTempered(int pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

struct Loop {
  int periods = 0;
  int samples = 0;
};

// The loop length: the number of periods nearest to 20 whose buffer of a
// whole number of samples keeps the pitch within half a cent.
Loop ChooseLoop(double frequency) {
  Loop best;
  double bestCents = 0;
  for (int k = 1; k <= 200; ++k) {
    const int n = int(std::lround(k * kRate / frequency));
    if (n < 1) continue;
    const double cents = 1200.0 * std::log2(double(k) * kRate / n / frequency);
    if (std::fabs(cents) > kToleranceCents) continue;
    const bool better = best.samples == 0 || std::abs(k - 20) < std::abs(best.periods - 20) ||
                        (std::abs(k - 20) == std::abs(best.periods - 20) && std::fabs(cents) < bestCents);
    if (better) {
      best = {k, n};
      bestCents = std::fabs(cents);
    }
  }
  return best;
}

// Little-endian fields into a buffer of known size.
void PutLE(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> NoteWave(int pitch) {
  const Loop loop = ChooseLoop(EqualTempered(pitch));
  const uint32_t n = uint32_t(loop.samples);
  const uint32_t pad = n & 1;  // chunks are word aligned
  std::vector<uint8_t> w(44 + n + pad, 0);
  uint8_t* h = w.data();
  std::memcpy(h, "RIFF", 4);
  PutLE(h + 4, 36 + n + pad, 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLE(h + 16, 16, 4);
  PutLE(h + 20, 1, 2);      // PCM
  PutLE(h + 22, 1, 2);      // one channel
  PutLE(h + 24, kRate, 4);  // samples per second
  PutLE(h + 28, kRate, 4);  // bytes per second
  PutLE(h + 32, 1, 2);      // block align
  PutLE(h + 34, 8, 2);      // bits per sample
  std::memcpy(h + 36, "data", 4);
  PutLE(h + 40, n, 4);
  for (uint32_t i = 0; i < n; ++i) {
    const double x = std::sin(2.0 * M_PI * double(loop.periods) * i / n);
    h[44 + i] = uint8_t(std::lround(128.0 + kAmplitude * x));
  }
  return w;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_note_samples OUTPUT_FOLDER\n";
    return 2;
  }
  const std::string dir = argv[1];
  std::ostringstream src;
  src << "// The editor's note samples SOUND60..SOUND119, written by\n"
         "// resources/make_note_samples.cpp at build time.\n"
         "#include <array>\n#include <cstdint>\n#include <span>\n\n"
         "namespace tonbo {\nnamespace {\n";
  for (int p = kFirstPitch; p <= kLastPitch; ++p) {
    const std::vector<uint8_t> w = NoteWave(p);
    if (!WriteFile(dir + "/SOUND" + std::to_string(p) + ".wav", std::string(w.begin(), w.end()))) {
      std::cerr << "make_note_samples: cannot write " << dir << "\n";
      return 1;
    }
    src << "const uint8_t kSound" << p << "[" << w.size() << "] = {";
    for (std::size_t i = 0; i < w.size(); ++i) src << (i % 20 == 0 ? "\n    " : " ") << int(w[i]) << ",";
    src << "};\n";
  }
  src << "}  // namespace\n\nextern const std::array<std::span<const uint8_t>, 60> kNoteSampleWaves;\n"
         "const std::array<std::span<const uint8_t>, 60> kNoteSampleWaves = {\n";
  for (int p = kFirstPitch; p <= kLastPitch; ++p) src << "    std::span<const uint8_t>(kSound" << p << "),\n";
  src << "};\n\n}  // namespace tonbo\n";
  if (!WriteFile(dir + "/note_samples_data.cpp", src.str())) {
    std::cerr << "make_note_samples: cannot write " << dir << "\n";
    return 1;
  }
  return 0;
}
