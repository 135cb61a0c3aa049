// i-melody reader and writer on inputs as large as their buffers allow.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "formats/mld_reader.h"
#include "formats/mld_writer.h"

namespace tonbo {
namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// A "melo" file whose track chunks hold `events` note events each, `delta`
// ticks apart; the channel of event i is channelOf(i).
template <typename F>
Bytes MldFile(int tracks, int events, int delta, int spacing, F channelOf) {
  Bytes body{0, 3, 1, 1, uint8_t(tracks)};
  for (int t = 0; t < tracks; ++t) {
    Bytes ev{0, 0xFF, 0xC3, 120};
    // Each channel's notes come every `spacing` ticks with gates that leave
    // no rest, so every event read becomes one stream item.
    for (int i = 0; i < events; ++i)
      ev.insert(ev.end(),
                {uint8_t(i == 0 ? 0 : delta), uint8_t(channelOf(i) << 6 | (10 + i % 23)), uint8_t(spacing - 1)});
    ev.insert(ev.end(), {24, 0xFF, 0xDF, 0});
    body.insert(body.end(), {'t', 'r', 'a', 'c'});
    Put32(body, uint32_t(ev.size()));
    body.insert(body.end(), ev.begin(), ev.end());
  }
  Bytes file{'m', 'e', 'l', 'o'};
  Put32(file, uint32_t(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

void RunReader(benchmark::State& st, const Bytes& file) {
  ConversionState state;
  MelodyStream stream;
  for (auto _ : st) {
    ReadMld(state, file, stream);
    benchmark::DoNotOptimize(stream.view().data());
  }
  st.counters["stream_bytes"] = double(stream.length());
  st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(file.size()));
}

// Four track chunks, one channel each: about 0x20000 bytes in all.
void BM_ReadMultiTrack(benchmark::State& st) {
  RunReader(st, MldFile(4, 10800, 24, 24, [](int) { return 0; }));
}
BENCHMARK(BM_ReadMultiTrack);

// One chunk with all four channels: read once per channel.
void BM_ReadChannels(benchmark::State& st) {
  RunReader(st, MldFile(1, 43000, 12, 48, [](int i) { return i % 4; }));
}
BENCHMARK(BM_ReadChannels);

// Four stream tracks filling the stream buffer with notes and rests whose
// tokens just fit the output.
MelodyStream FullStream(bool offGrid) {
  MelodyStream s;
  s.Put16(120);
  const uint16_t onGrid[] = {240, 120, 480, 240, 60, 120};
  const uint16_t odd[] = {250, 115, 35, 485, 25, 95};
  for (int t = 0; t < 4; ++t) {
    if (t > 0) s.Put(0xFF);
    for (int i = 0; i < 10880; ++i) {
      const uint16_t d = offGrid ? odd[i % 6] : onGrid[i % 6];
      s.Put(uint8_t(i % 5 == 4 ? 0 : 50 + i % 30));
      s.Put16(d);
    }
  }
  return s;
}

void BM_Write(benchmark::State& st) {
  const bool join = st.range(0) != 0;
  const MelodyStream stream = FullStream(st.range(1) != 0);
  ConversionState state;
  state.JoinShortRests = join ? 1 : 0;
  ExportSettings settings;
  OutputBuffer out;
  for (auto _ : st) {
    WriteMld(state, settings, stream, out);
    benchmark::DoNotOptimize(out.view().data());
  }
  st.counters["output_bytes"] = double(out.length());
  st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(stream.length()));
}
BENCHMARK(BM_Write)->ArgNames({"join", "offgrid"})->Args({0, 0})->Args({1, 0})->Args({1, 1});

}  // namespace
}  // namespace tonbo
