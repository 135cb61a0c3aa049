// Pana-melody and J-SKY readers and writers on inputs as large as their
// buffers allow; the J-SKY writer also on a stream made of triplet groups.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/bench_support.h"
#include "core/buffer.h"
#include "core/conversion_state.h"
#include "formats/jsky.h"
#include "formats/pmd.h"

namespace tonbo {
namespace {

using bench_support::TimeReader;
using bench_support::TimeWriter;

void PutNote(MelodyStream& s, int pitch, int ticks) {
  s.Put(uint8_t(pitch));
  s.Put16(uint16_t(ticks));
}

// A full stream of three tracks of notes and rests on the grid, moving
// across the octaves so that the J-SKY writer changes register often.
MelodyStream GridStream() {
  static constexpr std::array<int, 8> kTicks{240, 120, 480, 60, 360, 960, 180, 720};
  MelodyStream s;
  s.Put16(120);
  const std::size_t track = (s.capacity() - 8) / 3;
  int i = 0;
  while (s.length() + 3 <= s.capacity()) {
    if (s.length() > 2 && (s.length() - 2) / track != (s.length() - 2 + 3) / track && s.length() + 4 <= s.capacity())
      s.Put(0xFF);
    const int ticks = kTicks[std::size_t(i % 8)];
    PutNote(s, i % 7 == 6 ? 0 : 57 + (i * 7) % 46, ticks);
    ++i;
  }
  return s;
}

// Triplet groups of every kind: whole, halved, double second item, rest
// slots, register restarts, abandoned groups.
MelodyStream TripletStream() {
  struct Item {
    int pitch, ticks;
  };
  static const std::vector<std::vector<Item>> kGroups{
      {{69, 80}, {70, 80}, {71, 80}},  {{69, 160}, {72, 80}},          {{69, 80}, {74, 160}},
      {{0, 40}, {69, 40}, {69, 40}},   {{85, 80}, {95, 80}, {85, 80}}, {{75, 80}, {95, 80}, {75, 80}},
      {{69, 80}, {69, 80}, {69, 240}}, {{85, 160}, {95, 80}},          {{60, 320}, {62, 320}, {64, 320}},
  };
  MelodyStream s;
  s.Put16(120);
  for (std::size_t g = 0; s.length() + 9 <= s.capacity(); ++g)
    for (const Item& it : kGroups[g % kGroups.size()]) PutNote(s, it.pitch, it.ticks);
  return s;
}

std::vector<uint8_t> Bytes(const FixedBuffer& b) { return {b.view().begin(), b.view().end()}; }

void BM_WritePmd(benchmark::State& bs) { TimeWriter(bs, WritePmd, GridStream()); }
BENCHMARK(BM_WritePmd);

void BM_ReadPmd(benchmark::State& bs) {
  // The file the writer makes of a full stream.
  OutputBuffer file;
  WritePmd({}, {}, GridStream(), file);
  const auto in = Bytes(file);
  TimeReader(bs, ReadPmd, in);
}
BENCHMARK(BM_ReadPmd);

void BM_ReadPmdTies(benchmark::State& bs) {
  // 0x20000 bytes of one part: each note followed by three tie tokens.
  std::vector<uint8_t> in{0x4D, 0x4C, 0xFC, 0xFF, 0x00, 0xFF, 0x64};
  static constexpr std::array<uint8_t, 6> kNoteAndTies{0x13, 0x40, 0x14, 0x01, 0x40, 0x14};
  for (std::size_t i = 0; in.size() < kBufferCapacity - 1; ++i) in.push_back(kNoteAndTies[i % 6]);
  in.push_back(0xF0);
  TimeReader(bs, ReadPmd, in);
}
BENCHMARK(BM_ReadPmdTies);

void BM_WriteJsky(benchmark::State& bs) { TimeWriter(bs, WriteJsky, GridStream()); }
BENCHMARK(BM_WriteJsky);

void BM_WriteJskyTriplets(benchmark::State& bs) { TimeWriter(bs, WriteJsky, TripletStream()); }
BENCHMARK(BM_WriteJskyTriplets);

void BM_ReadJsky(benchmark::State& bs) {
  OutputBuffer file;
  WriteJsky({}, {}, GridStream(), file);
  const auto in = Bytes(file);
  TimeReader(bs, ReadJsky, in);
}
BENCHMARK(BM_ReadJsky);

void BM_ReadJskyTies(benchmark::State& bs) {
  // 0x20000 bytes of one part: chains of eight tied half notes, registers and triplets between.
  std::vector<uint8_t> in{'t', 'i', 't', 'l', 'e', 0x1B, 0x24, 0x44, 0x21, 0x29};
  static constexpr std::array<uint8_t, 20> kChain{0x2B, 0x22, 0x2B, 0x22, 0x2B, 0x22, 0x2B, 0x22, 0x2B, 0x22,
                                                  0x2B, 0x22, 0x2B, 0x22, 0x2B, 0x21, 0x22, 0x21, 0x26, 0x29};
  for (std::size_t i = 0; in.size() < kBufferCapacity - 1; ++i) in.push_back(kChain[i % kChain.size()]);
  in.push_back(0x0F);
  TimeReader(bs, ReadJsky, in);
}
BENCHMARK(BM_ReadJskyTies);

}  // namespace
}  // namespace tonbo
