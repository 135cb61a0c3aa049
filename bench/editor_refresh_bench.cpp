// The score's refresh in the main window at its opening size (680 x 480
// client): a full redraw and the incremental ones that a key gives (one
// inserted note, one caret move), with a part of 2048 notes. Each draws
// into the kept picture; the "Painted" cases also let the event loop copy
// what changed to the window (the offscreen platform's window).

#include <benchmark/benchmark.h>

#include <QApplication>

#include "core/scan_codes.h"
#include "editor/main_window.h"
#include "editor/score_window.h"
#include "widgets/fonts.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

// Counts the score's paint events, to show that the painted cases paint.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  long paints = 0;
};

struct Editor {
  Editor() {
    static int argc = 1;
    static char name[] = "editor_refresh_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    InstallFontSubstitutes();
    window = std::make_unique<TOKIWA>(NoteSoundFn{});
    window->show();
    QApplication::processEvents();
    ScoreEditor& e = window->score()->editor();
    // One note of each kind, some with sharps, no two neighbours alike.
    for (int i = 0; i < kPartCapacity - 1; ++i) {
      e.part().EditorPitches[0][std::size_t(i)] = uint16_t(60 + (i * 7) % 48);
      e.part().EditorLengths[0][std::size_t(i)] = uint16_t(1 + i % 13);
    }
    e.part().PartNoteCount[0] = kPartCapacity - 1;
    // The caret in the middle of the page on screen.
    e.CursorIndex = 1000;
    e.ScoreFollow();
    score()->ScoreRefresh(true);
    QApplication::processEvents();
    score()->installEventFilter(&counter);
  }
  double PaintsPer(benchmark::State& state) { return double(counter.paints) / double(state.iterations()); }
  MLDTEXTWIN* score() { return window->score(); }
  std::unique_ptr<TOKIWA> window;
  PaintCounter counter;
};

Editor& Shared() {
  static Editor editor;
  return editor;
}

void BM_FullRefresh(benchmark::State& state) {
  Editor& e = Shared();
  for (auto _ : state) e.score()->ScoreRefresh(true);
  state.counters["cells"] = e.score()->editor().cellsPerRow() * e.score()->editor().visibleRows();
}
BENCHMARK(BM_FullRefresh)->Unit(benchmark::kMicrosecond);

void BM_FullRefreshPainted(benchmark::State& state) {
  Editor& e = Shared();
  e.counter.paints = 0;
  for (auto _ : state) {
    e.score()->ScoreRefresh(true);
    QApplication::processEvents();
  }
  state.counters["paints"] = e.PaintsPer(state);
}
BENCHMARK(BM_FullRefreshPainted)->Unit(benchmark::kMicrosecond);

// A note entered at the caret (the score follows it), then taken out again
// off the clock; a part of 2047 notes grows to 2048.
void BM_InsertNote(benchmark::State& state) {
  Editor& e = Shared();
  for (auto _ : state) {
    e.score()->ScoreInsertNote(84, 5);
    state.PauseTiming();
    e.score()->KeyDown(scan::kBackspace);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertNote)->Unit(benchmark::kMicrosecond);

void BM_InsertNotePainted(benchmark::State& state) {
  Editor& e = Shared();
  e.counter.paints = 0;
  for (auto _ : state) {
    e.score()->ScoreInsertNote(84, 5);
    QApplication::processEvents();
    state.PauseTiming();
    e.score()->KeyDown(scan::kBackspace);
    state.ResumeTiming();
  }
  state.counters["paints"] = e.PaintsPer(state);
}
BENCHMARK(BM_InsertNotePainted)->Unit(benchmark::kMicrosecond);

// The caret one note right, then back left: each iteration is one move.
void BM_CaretMove(benchmark::State& state) {
  Editor& e = Shared();
  bool right = true;
  for (auto _ : state) {
    e.score()->KeyDown(right ? scan::kRight : scan::kLeft);
    right = !right;
  }
}
BENCHMARK(BM_CaretMove)->Unit(benchmark::kMicrosecond);

void BM_CaretMovePainted(benchmark::State& state) {
  Editor& e = Shared();
  e.counter.paints = 0;
  bool right = true;
  for (auto _ : state) {
    e.score()->KeyDown(right ? scan::kRight : scan::kLeft);
    QApplication::processEvents();
    right = !right;
  }
  state.counters["paints"] = e.PaintsPer(state);
}
BENCHMARK(BM_CaretMovePainted)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tonbo
