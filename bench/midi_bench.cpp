// The MIDI writer on a full stream and the MIDI reader on large files made
// here: format 1 with many tracks in running status, and format 0 (read
// once per channel).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/midi_reader.h"
#include "core/midi_writer.h"
#include "tests/midi_support.h"

namespace tonbo {
namespace {

using Bytes = std::vector<uint8_t>;
using midi_support::AppendVlq;

// A full 0x20000-byte stream of 16 tracks: velocity, note, two rests per
// beat, so that the writer walks all of it before its output is full.
MelodyStream FullStream() {
  MelodyStream s;
  s.Put16(120);
  const std::size_t perTrack = (kBufferCapacity - 2) / 16;
  for (int t = 0; t < 16; ++t) {
    if (t) s.Put(0xFF);
    const std::size_t end = s.length() + perTrack - 1;
    for (int i = 0; s.length() + 11 <= end; ++i) {
      s.Put(0xFB), s.Put(uint8_t(80 + i % 40));
      s.Put(uint8_t(48 + (i * 7 + t) % 36)), s.Put16(uint16_t(60 + i % 300));
      s.Put(0), s.Put16(120);
      s.Put(0), s.Put16(uint16_t(1 + i % 200));
    }
  }
  while (s.length() < s.capacity()) s.Put(0xF5);  // skipped controls fill the rest
  return s;
}

void PutChunk(Bytes& f, const Bytes& events) {
  const uint32_t n = uint32_t(events.size());
  f.insert(f.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  f.insert(f.end(), events.begin(), events.end());
}

// Events of one melody on `channel`: a program change, then `notes` notes in
// running status (note-on, controller or pitch bend now and then, velocity-0
// note-on as the note-off), with chords the reader has to choose from.
Bytes Melody(int channel, int notes) {
  Bytes e;
  e.reserve(std::size_t(notes) * 16);  // about what the notes take; built once, outside the timing
  AppendVlq(e, 0), e.insert(e.end(), {uint8_t(0xC0 | channel), uint8_t(channel * 5)});
  AppendVlq(e, 0), e.insert(e.end(), {0xFF, 0x03, 4, 'p', 'a', 'r', 't'});
  AppendVlq(e, 0), e.push_back(uint8_t(0x90 | channel));
  e.insert(e.end(), {60, 100});
  for (int i = 0; i < notes; ++i) {
    const uint8_t key = uint8_t(48 + (i * 5 + channel) % 40);
    AppendVlq(e, 0), e.insert(e.end(), {key, uint8_t(64 + i % 60)});
    if (i % 4 == 0) AppendVlq(e, 0), e.insert(e.end(), {uint8_t(key - 12), 70});  // a chord
    if (i % 16 == 0)
      AppendVlq(e, 0), e.insert(e.end(), {uint8_t(0xB0 | channel), 7, 100, 0x00, uint8_t(0x90 | channel), 61, 0});
    AppendVlq(e, uint32_t(60 + i % 400)), e.insert(e.end(), {key, 0});
    if (i % 4 == 0) AppendVlq(e, 0), e.insert(e.end(), {uint8_t(key - 12), 0});
  }
  AppendVlq(e, 0), e.insert(e.end(), {0xFF, 0x2F, 0x00});
  return e;
}

Bytes Format1File(int tracks, int notesPerTrack) {
  Bytes f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, uint8_t(tracks + 1), 0x01, 0xE0};
  Bytes conductor;
  for (int i = 0; i < 8; ++i)
    AppendVlq(conductor, i ? 480 : 0), conductor.insert(conductor.end(), {0xFF, 0x51, 3, 0x07, 0xA1, 0x20});
  AppendVlq(conductor, 0), conductor.insert(conductor.end(), {0xFF, 0x2F, 0x00});
  PutChunk(f, conductor);
  for (int t = 0; t < tracks; ++t) PutChunk(f, Melody(t % 16, notesPerTrack));
  return f;
}

Bytes Format0File(int channels, int notesPerChannel) {
  Bytes f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
  // The channels' notes one after another in one track.
  Bytes events;
  for (int c = 0; c < channels; ++c) {
    Bytes m = Melody(c, notesPerChannel);
    m.resize(m.size() - 4);  // without its end-of-track
    events.insert(events.end(), m.begin(), m.end());
  }
  AppendVlq(events, 0), events.insert(events.end(), {0xFF, 0x2F, 0x00});
  PutChunk(f, events);
  return f;
}

void BM_WriteMidi(benchmark::State& state) {
  const MelodyStream in = FullStream();
  auto st = std::make_unique<ConversionState>();
  st->TrackCount = 16;
  OutputBuffer out;
  for (auto _ : state) {
    WriteMidi(*st, ExportSettings{}, in, out);
    benchmark::DoNotOptimize(out.view().data());
  }
  // Below the track limit the writer has walked the whole stream.
  if (out.length() > 0x1FFDB) state.SkipWithError("the writer stopped before the stream's end");
  state.counters["output_bytes"] = double(out.length());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.length()));
}
BENCHMARK(BM_WriteMidi);

void ReadBench(benchmark::State& state, const Bytes& file) {
  auto st = std::make_unique<ConversionState>();
  MelodyStream out;
  for (auto _ : state) {
    ReadMidi(*st, file, out);
    benchmark::DoNotOptimize(out.view().data());
  }
  state.counters["file_bytes"] = double(file.size());
  state.counters["stream_bytes"] = double(out.length());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

// 24 tracks of 1500 notes: about 330 KB of file, a stream just under full.
void BM_ReadMidiFormat1(benchmark::State& state) { ReadBench(state, Format1File(24, 1500)); }
BENCHMARK(BM_ReadMidiFormat1);

// Eight channels in one track: sixteen passes over it.
void BM_ReadMidiFormat0(benchmark::State& state) { ReadBench(state, Format0File(8, 1500)); }
BENCHMARK(BM_ReadMidiFormat0);

}  // namespace
}  // namespace tonbo
