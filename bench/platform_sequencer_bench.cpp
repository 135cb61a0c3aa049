// The MIDI sequencer's speed: offline rendering to a WAVE file (real-time
// factor) and the CPU share of one core while it plays live on SDL's dummy
// driver. The melody is TONBO_BENCH_MIDI, else a two-minute arrangement
// written here (four parts in sixteenths); the SoundFont is TONBO_SOUNDFONT,
// else TimGM6mb.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/audio_output.h"
#include "platform/offline_render.h"
#include "platform/sequencer.h"
#include "platform/temp_file.h"

namespace tonbo {
namespace {

std::string SoundFont() {
  const char* env = std::getenv("TONBO_SOUNDFONT");
  return env && *env ? env : "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

void PutVlq(std::vector<uint8_t>& b, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  tmp[n++] = uint8_t(v & 0x7F);
  while (v >>= 7) tmp[n++] = uint8_t(0x80 | (v & 0x7F));
  while (n) b.push_back(tmp[--n]);
}

// Two minutes at 120: chords, bass, melody and drums in sixteenths.
std::vector<uint8_t> Arrangement() {
  std::vector<uint8_t> t;
  auto event = [&](uint32_t delta, std::initializer_list<uint8_t> bytes) {
    PutVlq(t, delta);
    t.insert(t.end(), bytes);
  };
  event(0, {0xC0, 0}), event(0, {0xC1, 33}), event(0, {0xC2, 80});
  const uint8_t chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int bar = 0; bar < 60; ++bar)
    for (int s = 0; s < 16; ++s) {
      const auto& c = chords[bar % 4];
      if (s % 4 == 0)
        for (uint8_t k : c) event(0, {0x90, k, 70});
      if (s % 2 == 0) event(0, {0x91, uint8_t(c[0] - 24), 90});
      event(0, {0x92, uint8_t(c[s % 3] + 12 + (s % 5)), 80});
      event(0, {0x99, uint8_t(s % 4 == 0 ? 36 : 42), 100});
      event(60, {0x82, uint8_t(c[s % 3] + 12 + (s % 5)), 0});
      event(0, {0x89, uint8_t(s % 4 == 0 ? 36 : 42), 0});
      if (s % 2 == 1) event(0, {0x81, uint8_t(c[0] - 24), 0});
      if (s % 4 == 3)
        for (uint8_t k : c) event(0, {0x80, k, 0});
    }
  event(0, {0xFF, 0x2F, 0});
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 240, 'M', 'T', 'r', 'k'};
  const uint32_t n = uint32_t(t.size());
  f.insert(f.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  f.insert(f.end(), t.begin(), t.end());
  return f;
}

// The melody file for both benchmarks.
class Melody {
 public:
  Melody() {
    if (const char* env = std::getenv("TONBO_BENCH_MIDI"); env && *env) {
      path_ = env;
      return;
    }
    const std::vector<uint8_t> bytes = Arrangement();
    std::ofstream(file_.path(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    path_ = file_.path();
  }
  const std::string& path() const { return path_; }

 private:
  TempFile file_{"bench", ".mid"};
  std::string path_;
};

void RenderToWave(benchmark::State& state) {
  Melody melody;
  TempFile wav("bench", ".wav");
  const int rate = int(state.range(0));
  RenderReport report;
  for (auto _ : state) {
    IoResult r = RenderMidiToWave(melody.path(), wav.path(), rate, SoundFont(), &report);
    if (!r) {
      state.SkipWithError(r.error.c_str());
      return;
    }
  }
  const double audioSeconds = double(report.frames) / rate;
  state.counters["melody_s"] = double(report.melodyMs) / 1000;
  state.counters["realtime_factor"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
  state.SetItemsProcessed(state.iterations() * report.frames);
}
BENCHMARK(RenderToWave)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond)->Iterations(3);

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Plays 10 s live; the CPU time of the whole process over the wall time.
void PlayLive(benchmark::State& state) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  Melody melody;
  AudioOutput out;
  out.Open({.frames = 128});
  if (!out.HasDevice()) {
    state.SkipWithError(out.Status().c_str());
    return;
  }
  Sequencer sequencer(out.Rate(), SoundFont());
  if (IoResult r = sequencer.Open(melody.path()); !r) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  AudioOutput::Connection c = out.Attach(sequencer);
  double cpu = 0, wall = 0, audio = 0;
  for (auto _ : state) {
    if (!sequencer.Seek(20000)) return;
    const double cpu0 = CpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    sequencer.Play();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    sequencer.Stop();
    cpu += CpuSeconds() - cpu0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    audio += double(sequencer.PositionMs() - 20000) / 1000;
  }
  state.counters["cpu_share_of_core"] = cpu / wall;
  state.counters["cpu_per_audio_second"] = cpu / audio;
  // SDL's dummy driver waits whole milliseconds between buffers, so it
  // plays faster than real time: this is the audio rendered per second.
  state.counters["audio_per_wall_second"] = audio / wall;
}
BENCHMARK(PlayLive)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tonbo
