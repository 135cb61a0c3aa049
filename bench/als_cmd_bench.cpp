// ALS and chara-melody readers and writers on inputs as large as the
// buffers allow. Throughput is counted in bytes of input: the file for the
// readers, the melody stream for the writers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "formats/als.h"
#include "formats/cmd.h"

namespace tonbo {
namespace {

// A melody of notes, rests, ties and a few controls filling about `bytes`
// of stream; every length is one the formats write in one or two tokens.
// With a phrase length the melody repeats like a song; with 0 it never
// does (every length and pitch a surprise: the slowest case).
MelodyStream Melody(std::size_t bytes, int phrase) {
  static constexpr uint16_t kLengths[] = {240, 120, 480, 180, 60, 960, 360, 160, 80, 720, 1200, 240};
  MelodyStream s;
  s.Put16(120);
  uint32_t seed = 12345;
  for (int k = 0; s.length() + 5 < bytes; ++k) {
    if (phrase > 0 && k % phrase == 0) seed = 12345;
    seed = seed * 1103515245u + 12345u;
    const uint32_t r = seed >> 8;
    if (r % 97 == 0) {
      s.Put(0xFB);
      s.Put(uint8_t(r % 128));
    }
    const bool rest = r % 7 == 0;
    s.Put(rest ? 0 : uint8_t(60 + r % 48));
    s.Put16(kLengths[(r >> 8) % 12]);
  }
  return s;
}

std::vector<uint8_t> Bytes(const OutputBuffer& out) { return {out.view().begin(), out.view().end()}; }

void CheckUnderLimit(benchmark::State& state, const OutputBuffer& out, std::size_t limit) {
  if (out.length() > limit) state.SkipWithError("output reached its limit: the input was not written whole");
}

void BM_WriteAls(benchmark::State& state) {
  const MelodyStream s = Melody(kBufferCapacity, int(state.range(1)));
  ConversionState st;
  ExportSettings es;
  es.AlsTieToRest = es.AlsRestBetweenRepeats = es.AlsApproxTriplets = int(state.range(0));
  st.JoinShortRests = int(state.range(0));
  OutputBuffer out;
  for (auto _ : state) {
    WriteAls(st, es, s, out);
    benchmark::DoNotOptimize(out.view().data());
  }
  CheckUnderLimit(state, out, 0x1FFFC);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.length()));
}
BENCHMARK(BM_WriteAls)->ArgsProduct({{0, 1}, {64, 0}})->ArgNames({"options", "phrase"});

void BM_ReadAls(benchmark::State& state) {
  // The file of a melody whose stream the reader can hold whole.
  ConversionState st;
  OutputBuffer file;
  WriteAls(st, ExportSettings{}, Melody(0x1F000, int(state.range(0))), file);
  const std::vector<uint8_t> in = Bytes(file);
  MelodyStream s;
  for (auto _ : state) {
    ReadAls(st, in, s);
    benchmark::DoNotOptimize(s.view().data());
  }
  if (s.length() > 0x1FFFA) state.SkipWithError("stream bound reached");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_ReadAls)->Arg(64)->Arg(0)->ArgName("phrase");

void BM_WriteCmd(benchmark::State& state) {
  const MelodyStream s = Melody(0x1C000, int(state.range(0)));
  ConversionState st;
  st.Title.Assign(std::string_view("Benchmark"));
  ExportSettings es;
  es.Title.Assign(std::string_view("]]"));
  OutputBuffer out;
  for (auto _ : state) {
    WriteCmd(st, es, s, out);
    benchmark::DoNotOptimize(out.view().data());
  }
  CheckUnderLimit(state, out, 0x1FFFD);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.length()));
}
BENCHMARK(BM_WriteCmd)->Arg(64)->Arg(0)->ArgName("phrase");

void BM_ReadCmd(benchmark::State& state) {
  ConversionState st;
  ExportSettings es;
  es.Title.Assign(std::string_view("*6*6"));
  OutputBuffer file;
  WriteCmd(st, es, Melody(0x1C000, int(state.range(1))), file);
  std::vector<uint8_t> in = Bytes(file);
  if (state.range(0)) {  // a line break after every eighth token, as handset mail text has
    std::vector<uint8_t> broken(in.begin(), in.begin() + 5);
    for (std::size_t i = 5; i < in.size(); ++i) {
      broken.push_back(in[i]);
      if ((i - 5) % 24 == 23) broken.insert(broken.end(), {'\r', '\n'});
    }
    in = broken;
  }
  MelodyStream s;
  for (auto _ : state) {
    ReadCmd(st, in, s);
    benchmark::DoNotOptimize(s.view().data());
  }
  if (s.length() > 0x1FFFA) state.SkipWithError("stream bound reached");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_ReadCmd)->ArgsProduct({{0, 1}, {64, 0}})->ArgNames({"line_breaks", "phrase"});

}  // namespace
}  // namespace tonbo
