// How soon a note change is heard: from the editor's note-sound call to the
// first output frame that carries it, on a live output with a 128-frame
// buffer at 48 kHz: SDL's dummy driver (which waits whole milliseconds
// between buffers, so its period is about 2.2 ms instead of 2.67) and the
// output's own silent clock (exactly 2.67 ms). The probe renders the voice together with a
// shadow voice that never gets the measured call; the first frame where the
// two differ is where the change is heard. The time is taken at the start of
// the callback plus the frame's offset in it; a real device plays that
// buffer one buffer later. From silence the output has paused (every
// source idle), so that case is how fast it resumes.
//
//   SDL_AUDIODRIVER=dummy platform_tone_latency_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/audio_output.h"
#include "platform/tone_voice.h"

namespace tonbo {
namespace {

using Clock = std::chrono::steady_clock;

class Probe final : public AudioSource {
 public:
  explicit Probe(int rate) : rate_(rate), real_(rate), shadow_(rate), realNotes_(real_), shadowNotes_(shadow_) {
    a_.resize(8192);
    b_.resize(8192);
  }

  void Both(int pitch) {
    realNotes_.NoteSound(pitch);
    shadowNotes_.NoteSound(pitch);
    Wake();
  }
  // The measured call: only the real voice hears it.
  void Change(int pitch) {
    heard_.store(0);
    armed_.store(true);
    realNotes_.NoteSound(pitch);
    Wake();
  }
  bool Idle() const noexcept override { return real_.Idle() && shadow_.Idle(); }
  // The blocks rendered so far: none more while the output is paused.
  int64_t Blocks() const { return blocks_.load(); }
  // Nanoseconds since the epoch of Clock when the change was first heard, 0 before.
  int64_t Heard() const { return heard_.load(); }

  void Mix(float* out, int frames) noexcept override {
    const int64_t start = Clock::now().time_since_epoch().count();
    std::fill(a_.begin(), a_.begin() + 2 * frames, 0.0f);
    std::fill(b_.begin(), b_.begin() + 2 * frames, 0.0f);
    real_.Mix(a_.data(), frames);
    shadow_.Mix(b_.data(), frames);
    if (armed_.load()) {
      for (int f = 0; f < frames; ++f)
        if (a_[std::size_t(2 * f)] != b_[std::size_t(2 * f)]) {
          const auto offset = std::chrono::nanoseconds(int64_t(1e9 * f / rate_));
          heard_.store(start + offset.count());
          armed_.store(false);
          break;
        }
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] += a_[std::size_t(i)];
    blocks_.fetch_add(1);
  }

 private:
  int rate_;
  ToneVoice real_, shadow_;
  NoteSounds realNotes_, shadowNotes_;
  std::vector<float> a_, b_;
  std::atomic<bool> armed_{false};
  std::atomic<int64_t> heard_{0};
  std::atomic<int64_t> blocks_{0};
};

// Pairs of (sounding before, changed to): note to note, to silence, from silence.
void ToneChange(benchmark::State& state, int from, int to, bool silentClock) {
  ::setenv("SDL_AUDIODRIVER", silentClock ? "none" : "dummy", 1);
  AudioOutput out;
  out.Open({.frames = 128, .rate = 48000});
  if (out.HasDevice() == silentClock || out.Rate() != 48000 || out.BufferFrames() != 128) {
    state.SkipWithError(("needs a 128-frame device at 48 kHz: " + out.Status()).c_str());
    return;
  }
  Probe probe(out.Rate());
  AudioOutput::Connection c = out.Attach(probe);
  std::vector<double> ms;
  int paused = 0;
  for (auto _ : state) {
    probe.Both(from);
    // Land the call anywhere within a buffer; from silence, once the output
    // has paused (it renders silence for 50 ms first).
    const int settle = from == 0 ? 60000 : 10000;
    std::this_thread::sleep_for(std::chrono::microseconds(settle + 97 * (ms.size() % 29)));
    const int64_t blocks = probe.Blocks();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    paused += probe.Blocks() == blocks;
    const int64_t call = Clock::now().time_since_epoch().count();
    probe.Change(to);
    while (probe.Heard() == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    const double seconds = double(probe.Heard() - call) * 1e-9;
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1e3);
    probe.Both(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["max_ms"] = ms.back();
  state.counters["buffer_ms"] = 1e3 * out.BufferFrames() / out.Rate();
  // The share of calls made while the output was paused (no block in the
  // 10 ms before): 1 from silence, 0 while a note sounds.
  state.counters["paused"] = double(paused) / double(ms.size());
}

// Each change 300 times, timed from the call to the frame that carries it.
void ThreeHundredChanges(benchmark::internal::Benchmark* b) {
  b->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(ToneChange, dummy_note_to_note_69_72, 69, 72, false)->Apply(ThreeHundredChanges);
BENCHMARK_CAPTURE(ToneChange, dummy_lowest_note_to_next_60_61, 60, 61, false)->Apply(ThreeHundredChanges);
BENCHMARK_CAPTURE(ToneChange, dummy_note_to_silence_60_0, 60, 0, false)->Apply(ThreeHundredChanges);
BENCHMARK_CAPTURE(ToneChange, dummy_silence_to_note_0_69, 0, 69, false)->Apply(ThreeHundredChanges);
BENCHMARK_CAPTURE(ToneChange, clock_note_to_note_69_72, 69, 72, true)->Apply(ThreeHundredChanges);
BENCHMARK_CAPTURE(ToneChange, clock_lowest_note_to_next_60_61, 60, 61, true)->Apply(ThreeHundredChanges);
BENCHMARK_CAPTURE(ToneChange, clock_note_to_silence_60_0, 60, 0, true)->Apply(ThreeHundredChanges);
BENCHMARK_CAPTURE(ToneChange, clock_silence_to_note_0_69, 0, 69, true)->Apply(ThreeHundredChanges);

// The tone voice's cost per audio block (128 frames at 48 kHz), for the CPU share.
void ToneVoiceBlock(benchmark::State& state) {
  ToneVoice voice(48000);
  NoteSounds notes(voice);
  notes.NoteSound(69);
  std::vector<float> out(256);
  for (auto _ : state) {
    voice.Mix(out.data(), 128);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 128);
}
BENCHMARK(ToneVoiceBlock);

}  // namespace
}  // namespace tonbo
