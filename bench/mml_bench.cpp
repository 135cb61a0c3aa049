// MML reading and writing speed, in bytes of input per second.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/mml_reader.h"
#include "core/mml_writer.h"

namespace {

// About 128 KiB of MML in several tracks: notes with lengths, dots, ties,
// sharps, octave steps, rests, Japanese note names, comments and a title.
std::string MakeDocument() {
  static const char* const kNotes[] = {"c", "d", "e", "f", "g", "a", "b", "c#", "f#", "g#"};
  static const char* const kLengths[] = {"", "4", "8", "16", "4.", "8.", "2", "4&16", "12", "32"};
  static const char* const kJapanese[] = {"\x83\x68", "\x83\x8C", "\x83\x7E", "\x83\x5C"};  // ド レ ミ ソ
  std::mt19937 rng(7);
  std::string s = "; demo tune\r\n'Benchmark Song'\r\nT132\r\n";
  while (s.size() < 128 * 1024) {
    s += "{\r\n  L8 O5 V100 @12\r\n";
    for (int line = 0; line < 40 && s.size() < 128 * 1024; ++line) {
      s += "  ";
      for (int i = 0; i < 12; ++i) {
        const unsigned r = rng();
        if (r % 23 == 0) s += r % 2 ? ">" : "<";
        if (r % 17 == 0)
          s += "r";
        else if (r % 13 == 0)
          s += kJapanese[r / 13 % 4];
        else
          s += kNotes[r / 7 % 10];
        s += kLengths[r / 101 % 10];
      }
      s += " /* bar */\r\n";
    }
    s += "}\r\n";
  }
  return s;
}

// A full stream of notes and rests in a few tracks. `ragged` shortens the
// notes by a few ticks and puts the missing ticks after them as rests, the
// gaps that the length fitting joins back.
tonbo::MelodyStream MakeStream(bool ragged) {
  tonbo::MelodyStream s;
  s.Put16(120);
  std::mt19937 rng(11);
  static const uint16_t kTicks[] = {120, 240, 120, 480, 180, 60, 120, 240};
  int item = 0;
  while (s.length() + 6 <= tonbo::kBufferCapacity) {
    const unsigned r = rng();
    if (++item % 12000 == 0) {
      s.Put(0xFF);
      continue;
    }
    const int pitch = r % 9 == 0 ? 0 : 60 + int(r / 9 % 12);
    const uint16_t ticks = kTicks[r / 200 % 8];
    const uint16_t gap = ragged && pitch != 0 ? uint16_t(1 + r / 3000 % 14) : 0;
    s.Put(uint8_t(pitch));
    s.Put16(uint16_t(ticks - gap));
    if (gap != 0) {
      s.Put(0);
      s.Put16(gap);
    }
  }
  return s;
}

void BM_ReadMml(benchmark::State& st) {
  const std::string doc = MakeDocument();
  const std::span<const uint8_t> in(reinterpret_cast<const uint8_t*>(doc.data()), doc.size());
  tonbo::ConversionState state;
  tonbo::MelodyStream out;
  for (auto _ : st) {
    tonbo::ReadMml(state, in, out);
    benchmark::DoNotOptimize(out.length());
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(doc.size()));
  st.counters["stream_bytes"] = double(out.length());
}
BENCHMARK(BM_ReadMml);

void BM_WriteMml(benchmark::State& st) {
  const bool ragged = st.range(0) != 0;
  const tonbo::MelodyStream in = MakeStream(ragged);
  tonbo::ConversionState state;
  state.JoinShortRests = ragged ? 1 : 0;
  tonbo::OutputBuffer out;
  for (auto _ : st) {
    tonbo::WriteMml(state, tonbo::ExportSettings{}, in, out);
    benchmark::DoNotOptimize(out.length());
  }
  // The whole stream must have been written, not cut at the size limit.
  if (out.length() > 0x1FFE2) st.SkipWithError("output reached the size limit");
  st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(in.length()));
  st.counters["text_bytes"] = double(out.length());
}
BENCHMARK(BM_WriteMml)->Arg(0)->Arg(1)->ArgName("join_short_rests");

}  // namespace
