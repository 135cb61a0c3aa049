// The time from starting `pikola examples/demo.mml` to its first painted
// window, on a private X server: the program quits as soon as it has painted
// once (PIKOLA_QUIT_AFTER_FIRST_PAINT), and the time to its exit is taken.

#include <benchmark/benchmark.h>

#include <chrono>

#include "tests/xvfb_support.h"

namespace tonbo {
namespace {

void BM_StartToFirstPaint(benchmark::State& state) {
  static xvfb::Display display;
  if (!display.ok()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  const std::string demo = std::string(TONBO_SOURCE_DIR) + "/examples/demo.mml";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    xvfb::Program pikola(display, {PIKOLA_EXE, demo}, {"PIKOLA_QUIT_AFTER_FIRST_PAINT=1"});
    if (!pikola.WaitForExit(10) || pikola.exitStatus() != 0) {
      state.SkipWithError("pikola did not paint and quit");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tonbo
