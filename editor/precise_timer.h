#pragma once
// What playback needs of the window thread's event loop: the monotonic
// millisecond clock, a precise one-shot timer on that clock whose expiry is
// delivered on the window thread, and the deferral of a call until the
// events already waiting have been handled.
//
// The timer takes absolute deadlines (the playback schedules each step from
// the previous deadline). It is a kernel timer (timerfd, CLOCK_MONOTONIC,
// nanosecond deadlines) watched by the event loop, so it neither rounds to
// whole milliseconds nor needs a thread of its own; the toolkit's precise
// timer stands in where no timerfd can be had. Either way it never expires
// before its deadline, and a cancelled or replaced expiry is never
// delivered.
//
// Threads: each object belongs to the thread that made it, which must run
// a Qt event loop (the main window's); every call and every delivery
// happens on that thread.

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

#include "editor/playback.h"

namespace tonbo::pikola {

// Milliseconds of CLOCK_MONOTONIC, the clock the timer's deadlines are on.
class SteadyClock final : public PlaybackClock {
 public:
  int64_t NowMs() const override;
};

class PreciseTimer final : public PlaybackTimer {
 public:
  enum class Source { Kernel, Toolkit };

  // `expired` runs on this thread at each expiry. Source::Kernel falls back
  // to the toolkit's timer when the system gives no timerfd.
  explicit PreciseTimer(std::function<void()> expired, Source source = Source::Kernel);
  ~PreciseTimer() override;
  PreciseTimer(const PreciseTimer&) = delete;
  PreciseTimer& operator=(const PreciseTimer&) = delete;

  void StartAt(int64_t deadlineMs) override;
  void Cancel() override;

  bool IsActive() const { return active_; }
  Source source() const { return fd_ >= 0 ? Source::Kernel : Source::Toolkit; }

 private:
  void OnKernelTimer();
  void OnToolkitTimer();
  void ArmToolkitTimer();
  void Expire();

  std::function<void()> expired_;
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer toolkitTimer_;
  int64_t deadlineMs_ = 0;
  bool active_ = false;
};

// Posts each call behind the events already queued on the context's
// thread; a call whose context is gone does not run.
class QueuedDeferral final : public PlaybackDeferral {
 public:
  explicit QueuedDeferral(QObject* context) : context_(context) {}
  void Post(std::function<void()> call) override;

 private:
  QObject* context_;
};

}  // namespace tonbo::pikola
