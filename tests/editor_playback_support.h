#pragma once
// What the playback's event-loop tests share: running the real event loop
// until something has happened or for a while.

#include <QEventLoop>
#include <QTimer>

#include <cstdint>
#include <functional>

#include "editor/precise_timer.h"

using namespace tonbo::pikola;

namespace tonbo::playback_test {

// Runs the event loop until `done` says so or `ms` have passed; whether it was done.
inline bool RunUntil(const std::function<bool()>& done, int ms) {
  const SteadyClock clock;
  const int64_t end = clock.NowMs() + ms;
  while (!done() && clock.NowMs() < end) {
    QEventLoop loop;
    QTimer::singleShot(2, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return done();
}

inline void RunFor(int ms) {
  RunUntil([] { return false; }, ms);
}

}  // namespace tonbo::playback_test
