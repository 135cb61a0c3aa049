// The two read-only handset readers: WAM and X-PmailDX/X-BANDAI.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "formats/dat.h"
#include "formats/mail_base64.h"
#include "formats/wam.h"

namespace {

using namespace tonbo;
using Bytes = std::vector<uint8_t>;

// A full WAM file: a title and 64 notes.
Bytes WamFile() {
  const std::string head = "AsMeloDataFile";
  Bytes f(head.begin(), head.end());
  const std::string title = "\x83\x65\x83\x58\x83\x67 melody";
  f.insert(f.end(), {0, 0, 10, 0});
  f.insert(f.end(), title.begin(), title.end());
  f.push_back(6);
  for (int i = 0; i < 64; ++i) f.push_back(uint8_t(((2 + i % 7) << 4) | (i % 3)));
  for (int i = 0; i < 64; ++i) f.push_back(uint8_t(((1 + i % 4) << 4) | (1 + i % 10)));
  f.insert(f.end(), {0, 0, 0});
  return f;
}

// The reader is called through a pointer the optimiser cannot see through,
// as the converter calls it through its format row. Inlined into this loop,
// the scan's place hung on the code around it: one byte more in
// ConversionState's constructor put its compare across a 64-byte boundary
// and took ReadWamScan from about 1 000 to 560 MB/s, same instructions.
void RunWam(benchmark::State& state, const Bytes& in) {
  ConversionState st;
  MelodyStream out;
  auto read = &ReadWam;
  benchmark::DoNotOptimize(read);
  for (auto _ : state) {
    read(st, in, out);
    benchmark::DoNotOptimize(out.length());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

void BM_ReadWamFile(benchmark::State& state) { RunWam(state, WamFile()); }
BENCHMARK(BM_ReadWamFile);

// 128 KiB without a header: the scan for one.
void BM_ReadWamScan(benchmark::State& state) {
  Bytes in(kBufferCapacity);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = uint8_t("AsMx"[i % 4]);
  RunWam(state, in);
}
BENCHMARK(BM_ReadWamScan);

// About 128 KiB of notes with a length byte before every fourth.
Bytes DatMelody() {
  Bytes in{0x04};
  const uint8_t lengths[] = {0x84, 0x86, 0x88, 0xC4, 0x82, 0x85};
  for (int i = 0; in.size() < 120000; ++i) {
    if (i % 4 == 0) in.push_back(lengths[i % 6]);
    in.push_back(uint8_t(i % 13 == 0 ? 0 : (1 + i % 30) | (i % 5 == 0 ? 0x40 : 0)));
  }
  in.push_back(0xFF);
  return in;
}

void BM_ReadDat(benchmark::State& state) {
  const Bytes in = DatMelody();
  ConversionState st;
  MelodyStream out;
  for (auto _ : state) {
    ReadDat(st, in, out);
    benchmark::DoNotOptimize(out.length());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_ReadDat);

// The base64 form as the converter reads it: decode, then read.
void BM_ReadDatBase64(benchmark::State& state) {
  const Bytes raw = DatMelody();
  FixedBuffer text(2 * raw.size() + 10);
  EncodeMailBase64(raw, text);
  const Bytes in(text.view().begin() + 7, text.view().end());  // without the marker line
  ConversionState st;
  MelodyStream out;
  for (auto _ : state) {
    FixedBuffer decoded(in.size());
    DecodeMailBase64(in, decoded, MailDecodeMode::Dat);
    ReadDat(st, decoded.view(), out);
    benchmark::DoNotOptimize(out.length());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_ReadDatBase64);

}  // namespace
