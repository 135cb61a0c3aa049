#pragma once
// The timing loops the reader and writer benchmarks share; they count the
// bytes of their input.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo::bench_support {

using ReadFn = void (*)(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);
using WriteFn = void (*)(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in,
                         OutputBuffer& out);

// A writer on a stream, with the default state and settings.
inline void TimeWriter(benchmark::State& bs, WriteFn write, const MelodyStream& s) {
  const ConversionState st;
  const ExportSettings settings;
  OutputBuffer out;
  for (auto _ : bs) {
    write(st, settings, s, out);
    benchmark::DoNotOptimize(out.length());
  }
  bs.SetBytesProcessed(int64_t(bs.iterations()) * int64_t(s.length()));
}

// A reader on a file, with a fresh state every time.
inline void TimeReader(benchmark::State& bs, ReadFn read, std::span<const uint8_t> in) {
  MelodyStream s;
  for (auto _ : bs) {
    ConversionState st;
    read(st, in, s);
    benchmark::DoNotOptimize(s.length());
  }
  bs.SetBytesProcessed(int64_t(bs.iterations()) * int64_t(in.size()));
}

}  // namespace tonbo::bench_support
