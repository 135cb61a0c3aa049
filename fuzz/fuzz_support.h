#pragma once
// What the fuzz targets share: conversion state and export settings fields
// drawn from the data, melody streams built from it, and the readers' runs
// with their checks of what they wrote.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/stream_items.h"

namespace tonbo::fuzz_support {

// Whether this run takes a value that makes the output big: one run in 64,
// so that most runs stay small and quick.
inline bool Rarely(FuzzedDataProvider& f) { return f.ConsumeIntegralInRange(0, 63) == 0; }

// Mostly sensible values, rarely anything.
inline int Field(FuzzedDataProvider& f, int lo, int hi) {
  return Rarely(f) ? f.ConsumeIntegral<int>() : f.ConsumeIntegralInRange(lo, hi);
}

// The state the length fitting reads.
inline void DrawFittingState(FuzzedDataProvider& f, ConversionState& st) {
  st.WholeNoteTicks = Field(f, 1, 3840);
  st.TimeScale = Rarely(f) ? f.ConsumeIntegral<int>() : 16;
  st.JoinShortRests = Field(f, 0, 1);
  st.NoSubSixteenth = Field(f, 0, 1);
}

// Key shift, tempo and note limit of the export settings.
inline void DrawKeyTempoLimit(FuzzedDataProvider& f, ExportSettings& es) {
  es.KeyShift = Field(f, -36, 36);
  es.Tempo = Field(f, 0, 300);
  es.NoteLimit = Field(f, 0, 2048);
}

// Repeats the bytes until there are at least `size` of them, doubling them
// (a few copies, however short they are).
inline void RepeatTo(std::vector<uint8_t>& bytes, std::size_t size) {
  while (!bytes.empty() && bytes.size() < size) {
    const std::size_t n = bytes.size();
    bytes.resize(2 * n);
    std::copy_n(bytes.begin(), n, bytes.begin() + long(n));
  }
}

// Repeats the stream's bytes from `from` on until the stream is full.
inline void RepeatToFull(MelodyStream& s, std::size_t from) {
  const std::size_t end = s.length();
  if (end <= from) return;
  while (s.length() < s.capacity()) s.PutBytes(s.view().subspan(from, end - from));
}

// The state and settings the grid writers read: anything at all, the time
// base mostly one that writes no more than a few tokens per item.
inline void DrawGridWriterFields(FuzzedDataProvider& fdp, ConversionState& state, ExportSettings& settings) {
  state.Tempo = fdp.ConsumeIntegral<int>();
  state.WholeNoteTicks = Rarely(fdp)         ? fdp.ConsumeIntegral<int>()
                         : fdp.ConsumeBool() ? 960
                                             : fdp.ConsumeIntegralInRange(240, 3840);
  state.TimeScale = Rarely(fdp) ? fdp.ConsumeIntegral<int>() : 16;
  settings.KeyShift = fdp.ConsumeIntegral<int>();
  settings.Tempo = fdp.ConsumeIntegral<int>();
  settings.NoteLimit = fdp.ConsumeBool() ? fdp.ConsumeIntegral<int>() : fdp.ConsumeIntegralInRange<int>(0, 200);
}

// A stream of items on the handsets' grid, so that groups, ties and limits
// are met often, or (one run in 8) of raw bytes, any item pattern cut
// anywhere. A writer's work grows with the stream (a long duration is many
// tokens), so the stream holds at most `most` bytes; full streams are
// full_streams_fuzz's.
inline constexpr std::size_t kShortStream = 768;
inline void FillGridStream(FuzzedDataProvider& fdp, MelodyStream& s, std::size_t most = kShortStream) {
  // Durations the handset grid knows, and a few it does not.
  static constexpr std::array<uint16_t, 16> kTicks{40,  80,  160, 320, 60,  120, 240,  480,
                                                   640, 720, 960, 20,  100, 30,  1200, 65535};
  s.Clear();
  s.Put16(fdp.ConsumeIntegral<uint16_t>());
  if (fdp.ConsumeIntegralInRange(0, 7) == 0) {
    s.PutBytes(fdp.ConsumeBytes<uint8_t>(most));
    return;
  }
  while (fdp.remaining_bytes() > 0 && s.length() + 3 <= most) {
    const uint8_t kind = fdp.ConsumeIntegral<uint8_t>();
    const int repeat = kind & 0x80 ? 1 + fdp.ConsumeIntegralInRange<int>(0, 15) : 1;
    const uint8_t pitch = fdp.ConsumeIntegral<uint8_t>();
    const uint16_t ticks = kTicks[kind & 15];
    for (int i = 0; i < repeat && s.length() + 3 <= most; ++i) {
      switch (kind >> 4 & 7) {
        case 0: s.Put(0xFF); break;
        case 1: s.Put(0xF0 + (pitch & 15)), s.Put(pitch); break;
        case 2: s.Put(0), s.Put16(ticks); break;
        default: s.Put(pitch > 0xEF ? 0x7F : pitch), s.Put16(ticks); break;
      }
    }
  }
}

using ReadFn = void (*)(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);

// A one-track reader's stream: within the buffer, one track of notes and
// rests of some length, every note within the recorded range.
inline void CheckOneTrackStream(const ConversionState& st, const MelodyStream& s) {
  if (s.length() < 2 || s.length() > kBufferCapacity) std::abort();
  if (st.TrackCount != 1) std::abort();
  if ((st.MinPitch[0] == 0) != (st.MaxPitch[0] == 0) || st.MinPitch[0] > st.MaxPitch[0]) std::abort();
  std::size_t end = 2;
  for (StreamItem it = ItemAt(s.view(), 2); it.kind != ItemKind::End; it = NextItem(s.view(), it)) {
    if (!it.IsSound() || it.duration == 0) std::abort();  // one track of notes and rests only
    if (it.kind == ItemKind::Note && (it.code < st.MinPitch[0] || it.code > st.MaxPitch[0])) std::abort();
    end = it.next();
  }
  if (end != s.length()) std::abort();
}

// A one-track reader on the data, with and without the detail-setting cuts.
// (Inputs longer than the stream holds are long_inputs_fuzz's.)
inline int FuzzOneTrackReader(ReadFn read, const uint8_t* data, std::size_t size) {
  static MelodyStream s;  // kept from run to run, as every big buffer here
  ConversionState st;
  const std::span<const uint8_t> in(data, size);
  read(st, in, s);
  CheckOneTrackStream(st, s);
  if (size >= 2) {
    st.LowNoteCut = data[0] % 128;
    st.ShortNoteCut = data[1] * 4;
    read(st, in, s);
    CheckOneTrackStream(st, s);
  }
  return 0;
}

// A reader of several tracks on the data, with cuts from its first bytes:
// the stream stays within the buffer, every track's range is sound, and
// every item written is whole with no pitch 1.
inline int FuzzReaderWithCuts(ReadFn read, const uint8_t* data, std::size_t size) {
  ConversionState state;
  std::span<const uint8_t> in(data, size);
  if (size >= 2) {
    state.ShortNoteCut = data[0] & 0x7F;
    state.LowNoteCut = data[1] & 0x7F;
  }
  static MelodyStream out;
  read(state, in, out);
  if (out.length() < 2 || out.length() > kBufferCapacity) std::abort();
  if (state.TrackCount < 0) std::abort();
  for (int t = 0; t < kTrackTables; ++t) {
    const int lo = state.MinPitch[std::size_t(t)], hi = state.MaxPitch[std::size_t(t)];
    if ((lo == 0) != (hi == 0) || lo > hi || (lo != 0 && (lo < 2 || hi > 127))) std::abort();
  }
  ForEachItem(out.view(), [](int, const StreamItem& it) {
    if (it.kind == ItemKind::Note && (it.code == 1 || it.code > 127)) std::abort();
  });
  return 0;
}

// What the ALS writer's targets draw: the fitting state, key, tempo and
// limit, the three ALS options, a title, then a grid stream.
inline void DrawAlsWriterInput(FuzzedDataProvider& f, ConversionState& st, ExportSettings& es, MelodyStream& s) {
  DrawFittingState(f, st);
  DrawKeyTempoLimit(f, es);
  es.AlsTieToRest = Field(f, 0, 1);
  es.AlsRestBetweenRepeats = Field(f, 0, 1);
  es.AlsApproxTriplets = Field(f, 0, 1);
  es.Title.Assign(std::string_view(f.ConsumeRandomLengthString(300)));
  FillGridStream(f, s);
}

// What the J-SKY writer's targets draw: the grid writer fields, a title of
// up to 40 bytes, then a grid stream.
inline void DrawJskyWriterInput(FuzzedDataProvider& f, ConversionState& st, ExportSettings& es, MelodyStream& s) {
  DrawGridWriterFields(f, st, es);
  const auto title = f.ConsumeBytes<char>(f.ConsumeIntegralInRange<int>(0, 40));
  es.Title.Assign(std::string_view(title.data(), title.size()));
  FillGridStream(f, s);
}

// What the MOZIO writer's oracle target draws: the grid writer fields, the
// copy and triplet switches (rarely anything), a title of up to 40 bytes,
// then a grid stream.
inline void DrawMozioWriterInput(FuzzedDataProvider& f, ConversionState& st, ExportSettings& es, MelodyStream& s) {
  DrawGridWriterFields(f, st, es);
  es.CopyProhibit = Field(f, 0, 1);
  es.AllowTripletSixteenths = Field(f, 0, 1);
  const auto title = f.ConsumeBytes<char>(f.ConsumeIntegralInRange<int>(0, 40));
  es.Title.Assign(std::string_view(title.data(), title.size()));
  FillGridStream(f, s);
}

}  // namespace tonbo::fuzz_support
