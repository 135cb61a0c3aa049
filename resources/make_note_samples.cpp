// Writes the editor's 60 note samples SOUND60..SOUND119 as the program
// carries them (platform/note_wave.h says what they hold): the .wav files,
// and note_samples_data.cpp, which embeds the same bytes in the program.
//
//   make_note_samples OUTPUT_FOLDER

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/note_wave.h"

namespace {

constexpr int kFirstPitch = 60;
constexpr int kLastPitch = 119;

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
    const std::vector<uint8_t> w = tonbo::MakeNoteWave(p);
    if (!WriteFile(dir + "/SOUND" + std::to_string(p) + ".wav", std::string(w.begin(), w.end()))) {
      std::cerr << "make_note_samples: cannot write " << dir << "\n";
      return 1;
    }
    src << "const uint8_t kSound" << p << "[" << w.size() << "] = {";
    // A new row starts before values 0, 20, 40 and so on; int() makes a byte of 65 print as 65,
    // not as the letter A.
    for (std::size_t i = 0; i < w.size(); ++i) src << (i % 20 == 0 ? "\n    " : " ") << int(w[i]) << ",";
    src << "};\n";
  }
  // A const array alone would have internal linkage; the extern declaration lets other files link
  // to it. The 60 must stay equal to kLastPitch - kFirstPitch + 1.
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
