// Pseudo-chord merging of a full 16-track stream, and the editor-part
// writer on a full one-track stream.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/editor_part.h"
#include "core/track_merge.h"

namespace {

using namespace tonbo;

constexpr uint16_t kLengths[] = {120, 240, 60, 180, 480, 80, 360, 30};

// 16 tracks of notes and some rests, about 128 KiB in all.
MelodyStream SixteenTracks(ConversionState& st) {
  MelodyStream s;
  s.Put16(120);
  for (int t = 0; t < 16; ++t) {
    // The separator goes in before the offset is taken, so each TrackOffset points at its track's
    // first item; track 0's is 2, just past the tempo.
    if (t > 0) s.Put(0xFF);
    st.TrackOffset[std::size_t(t)] = int(s.length());
    // 2700 items of 3 bytes make 8100 a track; with 15 separators and the 2 tempo bytes the stream
    // is 129617 bytes long.
    for (int i = 0; i < 2700; ++i) {
      // Adding `t` staggers the rests: track 0 rests at items 0 and 11, track 1 first at item 3.
      const bool rest = (i * 7 + t) % 11 == 0;
      s.Put(rest ? 0 : uint8_t(48 + (i * 5 + t * 3) % 40));
      s.Put16(kLengths[(i + t) % 8]);
    }
  }
  st.TrackCount = 16;
  return s;
}

void BM_MergeTracks16(benchmark::State& state) {
  ConversionState base;
  const MelodyStream in = SixteenTracks(base);
  MelodyStream out;
  for (auto _ : state) {
    // A fresh copy for each pass, so that every merge starts from the same track count and
    // offsets; the copy is inside the timed loop.
    ConversionState st = base;
    MergeTracks(st, in, out);
    benchmark::DoNotOptimize(out.length());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.length()));
  state.counters["stream_bytes"] = double(in.length());
}
BENCHMARK(BM_MergeTracks16);

// A full one-track stream; with `offGrid` every fifth length is 7 ticks
// long, as in streams read from MIDI files.
void RunWriteEditorPart(benchmark::State& state, bool offGrid) {
  MelodyStream in;
  in.Put16(120);
  // Items are added while 3 more bytes fit, so the stream ends less than one item short of the
  // capacity.
  for (int i = 0; in.length() + 3 <= kBufferCapacity; ++i) {
    in.Put(i % 9 == 0 ? 0 : uint8_t(60 + i % 24));
    // Off the grid, the first length becomes 127 instead of 120. As 5 and 8 share no factor, each
    // of the eight lengths gets the extra ticks in turn.
    in.Put16(uint16_t(kLengths[i % 8] + (offGrid && i % 5 == 0 ? 7 : 0)));
  }
  ConversionState st;
  const ExportSettings settings;
  OutputBuffer out;
  for (auto _ : state) {
    WriteEditorPart(st, settings, in, out);
    benchmark::DoNotOptimize(out.length());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.length()));
}

void BM_WriteEditorPartFull(benchmark::State& state) { RunWriteEditorPart(state, true); }
BENCHMARK(BM_WriteEditorPartFull);
void BM_WriteEditorPartOnGrid(benchmark::State& state) { RunWriteEditorPart(state, false); }
BENCHMARK(BM_WriteEditorPartOnGrid);

void BM_ReadEditorPartFull(benchmark::State& state) {
  EditorPart part;
  part.PartNoteCount[0] = kPartCapacity;
  for (int i = 0; i < kPartCapacity; ++i) {
    part.EditorLengths[0][std::size_t(i)] = uint16_t(1 + i % 13);
    part.EditorPitches[0][std::size_t(i)] = uint16_t(i % 7 == 3 ? 1 : 60 + i % 30);
  }
  FixedBuffer serialised(kBufferCapacity);
  const std::size_t n = SerialiseEditorPart(part, serialised);
  ConversionState st;
  MelodyStream out;
  for (auto _ : state) {
    // Only the `n` bytes serialised are read, and the throughput counts those, not the stream
    // produced.
    ReadEditorPart(st, serialised.view().first(n), out);
    benchmark::DoNotOptimize(out.length());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(BM_ReadEditorPartFull);

}  // namespace
