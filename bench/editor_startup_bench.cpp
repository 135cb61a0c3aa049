// The time from starting `pikola examples/demo.mml` to its first painted
// window, on a private X server, beside a Qt 6 hello-world started the same
// way: each says when its window has been painted (bench/first_paint.h).

#include <benchmark/benchmark.h>

#include "bench/first_paint.h"
#include "tests/xvfb_support.h"

namespace tonbo {
namespace {

void StartToFirstPaint(benchmark::State& state, const std::vector<std::string>& argv) {
  static xvfb::Display display;
  if (!display.ok()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  for (auto _ : state) {
    const double ms = bench::FirstPaintMs(argv, {"DISPLAY=" + display.name(), "QT_QPA_PLATFORM=xcb"});
    if (ms < 0) {
      state.SkipWithError((argv[0] + " did not paint").c_str());
      return;
    }
    state.SetIterationTime(ms / 1e3);
  }
}

void BM_StartToFirstPaint(benchmark::State& state) {
  StartToFirstPaint(state, {PIKOLA_EXE, std::string(TONBO_SOURCE_DIR) + "/examples/demo.mml"});
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

#ifdef QT_HELLO_EXE
void BM_QtHelloToFirstPaint(benchmark::State& state) { StartToFirstPaint(state, {QT_HELLO_EXE}); }
BENCHMARK(BM_QtHelloToFirstPaint)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace tonbo
