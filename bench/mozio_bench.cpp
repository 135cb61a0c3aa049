// MOZIO reading and writing at the largest sizes the buffers allow, and the
// base64 mail codec.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "formats/mail_base64.h"
#include "formats/mozio.h"

namespace tonbo {
namespace {

// Three parts of notes and rests that fill the stream up to its bound.
std::string MaximalText() {
  std::mt19937 rng(3);
  const char* notes = "1234567";
  const char* lengths = "0123456789A";
  std::string t = "<MEL=0,bench &amp; title,6,";
  for (int part = 0; part < 3; ++part) {
    if (part > 0) t += "><HMEL=" + std::to_string(part) + ",0,0,";
    for (int i = 0; i < 15000; ++i) {
      if (rng() % 5 == 0) {
        t += "00";
      } else {
        t += notes[rng() % 7];
        t += char('1' + rng() % 8);
      }
      t += lengths[rng() % 11];
      if (i % 24 == 23) t += "\r\n";
    }
  }
  return t + ">";
}

// A full stream in three tracks. Kind 0: a melody, a phrase of notes and
// rests on the grid repeated; kind 1: random notes and rests on the grid;
// kind 2: random lengths on and off the grid, up to beyond a whole, which
// fill the output before the stream ends. On the grid every item is one
// token and the writer consumes the whole stream.
MelodyStream MaximalStream(int kind) {
  std::mt19937 rng(5);
  MelodyStream s;
  s.Put16(120);
  struct Sound {
    int pitch, ticks;
  };
  const Sound phrase[] = {{76, 240}, {74, 120}, {72, 120}, {74, 240}, {76, 240}, {76, 240}, {0, 120}, {76, 360},
                          {74, 240}, {74, 240}, {74, 480}, {76, 180}, {79, 60},  {79, 480}, {0, 240}, {81, 160},
                          {79, 160}, {77, 160}, {76, 720}, {0, 240},  {72, 80},  {74, 80},  {76, 80}, {77, 960}};
  const int onGrid[] = {60, 120, 180, 240, 360, 480, 720, 960, 80, 160};
  const int mixed[] = {60, 120, 240, 480, 960, 80, 160, 40, 250, 1200, 30, 700};
  int item = 0;
  while (s.length() + 3 <= s.capacity()) {
    if (++item % 14000 == 0) {
      s.Put(0xFF);
      continue;
    }
    if (kind == 0) {
      const Sound& x = phrase[std::size_t(item) % std::size(phrase)];
      s.Put(uint8_t(x.pitch));
      s.Put16(uint16_t(x.ticks));
      continue;
    }
    const bool rest = rng() % 4 == 0 && !(kind == 1 && s.At(s.length() - 3) == 0);
    s.Put(rest ? 0 : uint8_t(72 + rng() % 48));
    s.Put16(uint16_t(kind == 1 ? onGrid[rng() % 10] : mixed[rng() % 12]));
  }
  return s;
}

void BM_ReadMozio(benchmark::State& st) {
  const std::string text = MaximalText();
  const std::span<const uint8_t> in(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ConversionState state;
  MelodyStream out;
  for (auto _ : st) {
    ReadMozio(state, in, out);
    benchmark::DoNotOptimize(out.view().data());
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(text.size()));
  st.counters["stream_bytes"] = double(out.length());
}
BENCHMARK(BM_ReadMozio);

void BM_WriteMozio(benchmark::State& st) {
  const MelodyStream in = MaximalStream(int(st.range(0)));
  ConversionState state;
  ExportSettings settings;
  settings.AllowTripletSixteenths = int(st.range(1));
  OutputBuffer out;
  for (auto _ : st) {
    WriteMozio(state, settings, in, out);
    benchmark::DoNotOptimize(out.view().data());
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(in.length()));
  st.counters["output_bytes"] = double(out.length());
}
// Arguments: the stream's kind (above); sixteenth triplets off/on.
BENCHMARK(BM_WriteMozio)->ArgsProduct({{0, 1, 2}, {0, 1}});

std::vector<uint8_t> RandomBytes(std::size_t n) {
  std::mt19937 rng(9);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = uint8_t(rng());
  return v;
}

void BM_EncodeMailBase64(benchmark::State& st) {
  const auto data = RandomBytes(0x10000);
  FixedBuffer out(2 * data.size() + 10);
  for (auto _ : st) {
    EncodeMailBase64(data, out);
    benchmark::DoNotOptimize(out.view().data());
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_EncodeMailBase64);

void BM_DecodeMailBase64(benchmark::State& st) {
  const auto data = RandomBytes(0x10000);
  FixedBuffer text(2 * data.size() + 10);
  EncodeMailBase64(data, text);
  FixedBuffer out(text.length());
  for (auto _ : st) {
    DecodeMailBase64(text.view(), out, MailDecodeMode::Mld);
    benchmark::DoNotOptimize(out.view().data());
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(text.length()));
}
BENCHMARK(BM_DecodeMailBase64);

}  // namespace
}  // namespace tonbo
