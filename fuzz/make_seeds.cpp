// Writes each fuzz target's seeds into SEEDS/TARGET/: our example melodies
// laid out as the target takes its input (behind the byte that picks its
// settings, or before the bytes it draws its choices from), so that every
// reader starts from files that pass its format's marks, and a few small
// WAVE files for the WAVE reader. Targets that draw streams and settings
// from any bytes take the examples as they are.
// Usage: make_seeds EXAMPLES SEEDS TARGET...

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/buffer.h"
#include "formats/mail_base64.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes Read(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

bool Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

// How a target takes a melody file: which examples, and what goes before
// and after the file's bytes.
struct Layout {
  const char* target;
  std::vector<const char*> extensions;
  Bytes before, after;
};

// The targets whose input is a melody file. FuzzedDataProvider takes its
// choices from the end of the data: the bytes after a file are read back
// to front.
const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> layouts = {
      {"als_reader_fuzz", {".als"}, {}, {}},
      {"cmd_reader_fuzz", {".cmd"}, {}, {}},
      {"dat_fuzz", {".dat"}, {}, {}},
      {"mld_reader_fuzz", {".mld"}, {}, {}},
      {"jsky_reader_fuzz", {".smd"}, {}, {}},
      {"mml_reader_fuzz", {".mml"}, {}, {}},
      {"mozio_reader_fuzz", {".mel"}, {}, {}},
      {"pmd_reader_fuzz", {".pmd"}, {}, {}},
      {"wam_fuzz", {".wam"}, {}, {}},
      {"mld_whole_fuzz", {".mld"}, {}, {}},
      {"editor_left_out_fuzz", {".mml"}, {}, {}},
      {"platform_midi_song_fuzz", {".mid"}, {}, {}},
      // The first byte picks the detail settings: none.
      {"midi_reader_fuzz", {".mid"}, {0}, {}},
      {"midi_long_inputs_fuzz", {".mid"}, {0}, {}},
      // The first byte picks the reader: bit 0 clear ALS, set chara-melody.
      {"long_inputs_fuzz", {".als"}, {0}, {}},
      {"long_inputs_fuzz", {".cmd"}, {1}, {}},
      // The key (up 2), the speed less one (23: half as fast again) and the
      // volume (80 %): settings that change the file.
      {"midi_play_settings_fuzz", {".mid"}, {2, 23, 80}, {}},
  };
  return layouts;
}

void PutLE(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A RIFF file of `body`: its form type and chunks.
Bytes Riff(const Bytes& body) {
  Bytes file = {'R', 'I', 'F', 'F'};
  PutLE(file, uint32_t(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// Calls `make` with the path and the bytes of each example file whose
// extension is `ext`.
template <typename Make>
void ForEachExample(const fs::path& examples, std::string_view ext, Make make) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(examples, ec))
    if (e.path().extension() == ext) make(e.path(), Read(e.path()));
}

// A RIFF WAVE file of PCM samples, with an extra chunk of `padding` bytes
// (odd, to be word aligned) before the format chunk when it is not 0.
Bytes Wave(int channels, int rate, int bits, const Bytes& samples, uint32_t padding = 0) {
  Bytes body = {'W', 'A', 'V', 'E'};
  if (padding) {
    body.insert(body.end(), {'L', 'I', 'S', 'T'});
    PutLE(body, padding, 4);
    body.insert(body.end(), padding + (padding & 1), 'x');
  }
  body.insert(body.end(), {'f', 'm', 't', ' '});
  PutLE(body, 16, 4);
  PutLE(body, 1, 2);  // PCM
  PutLE(body, uint32_t(channels), 2);
  PutLE(body, uint32_t(rate), 4);
  PutLE(body, uint32_t(rate * channels * bits / 8), 4);
  PutLE(body, uint32_t(channels * bits / 8), 2);
  PutLE(body, uint32_t(bits), 2);
  body.insert(body.end(), {'d', 'a', 't', 'a'});
  PutLE(body, uint32_t(samples.size()), 4);
  body.insert(body.end(), samples.begin(), samples.end());
  return Riff(body);
}

// A few short waves in each layout the reader takes.
void WriteWaves(const fs::path& dir) {
  Bytes eight, sixteen;
  for (int i = 0; i < 32; ++i) {
    eight.push_back(uint8_t(128 + (i % 8 < 4 ? 60 : -60)));
    PutLE(sixteen, uint32_t(uint16_t(int16_t(i % 8 < 4 ? 12000 : -12000))), 2);
  }
  Write(dir / "mono8.wav", Wave(1, 8000, 8, eight));
  Write(dir / "stereo8.wav", Wave(2, 22050, 8, eight));
  Write(dir / "mono16.wav", Wave(1, 44100, 16, sixteen));
  Write(dir / "stereo16_list.wav", Wave(2, 48000, 16, sixteen, 3));
}

// MOZIO files whose titles hold each escape the reader undoes: strings
// too long for the fuzzer to come upon.
void WriteMozioEscapes(const fs::path& examples, const fs::path& dir) {
  ForEachExample(examples, ".mel", [&](const fs::path& path, Bytes file) {
    const auto comma = std::find(file.begin(), file.end(), ',');
    if (comma == file.end()) return;
    const std::string escapes = "&lt;&gt;&cmm&amp;";
    file.insert(comma + 1, escapes.begin(), escapes.end());
    Write(dir / (path.stem().string() + "_escapes.mel"), file);
  });
}

// Each example MIDI file wrapped in a RIFF file (.rmi), its "data" chunk
// after a chunk of another kind.
void WriteRiffMidi(const fs::path& examples, const fs::path& dir) {
  ForEachExample(examples, ".mid", [&](const fs::path& path, const Bytes& smf) {
    Bytes body = {'R', 'M', 'I', 'D', 'I', 'N', 'F', 'O'};
    PutLE(body, 3, 4);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // three bytes and the pad
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    PutLE(body, uint32_t(smf.size()), 4);
    body.insert(body.end(), smf.begin(), smf.end());
    Write(dir / (path.stem().string() + ".rmi"), Riff(body));
  });
}

// i-melody mail text of each example file, as the mail decoder reads it,
// and the X-PmailDX mail text among the examples.
void WriteMailTexts(const fs::path& examples, const fs::path& dir) {
  ForEachExample(examples, ".mld", [&](const fs::path& path, const Bytes& file) {
    tonbo::FixedBuffer text(2 * file.size() + 10);
    tonbo::EncodeMailBase64(file, text);
    const auto v = text.view();
    Write(dir / (path.stem().string() + ".txt"), Bytes(v.begin(), v.end()));
  });
  ForEachExample(examples, ".dat",
                 [&](const fs::path& path, const Bytes& file) { Write(dir / path.filename(), file); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_seeds EXAMPLES SEEDS TARGET...\n");
    return 2;
  }
  const fs::path examples = argv[1], seeds = argv[2];
  std::error_code ec;
  fs::remove_all(seeds, ec);
  for (int i = 3; i < argc; ++i) {
    const std::string target = argv[i];
    const fs::path dir = seeds / target;
    fs::create_directories(dir, ec);
    if (ec) {
      std::fprintf(stderr, "make_seeds: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
      return 1;
    }
    bool laid = false;
    for (const Layout& l : Layouts()) {
      if (l.target != target) continue;
      laid = true;
      for (const char* ext : l.extensions)
        ForEachExample(examples, ext, [&](const fs::path& path, const Bytes& file) {
          Bytes seed = l.before;
          seed.insert(seed.end(), file.begin(), file.end());
          seed.insert(seed.end(), l.after.begin(), l.after.end());
          Write(dir / path.filename(), seed);
        });
    }
    if (target == "mozio_reader_fuzz") WriteMozioEscapes(examples, dir);
    if (target == "platform_midi_song_fuzz") WriteRiffMidi(examples, dir);
    if (target == "platform_wave_fuzz") {
      WriteWaves(dir);
    } else if (target == "mail_base64_fuzz") {
      WriteMailTexts(examples, dir);
    } else if (!laid) {
      // Streams and settings drawn from any bytes: the examples as they are.
      for (const auto& e : fs::directory_iterator(examples, ec)) fs::copy_file(e.path(), dir / e.path().filename(), ec);
    }
  }
  return 0;
}
