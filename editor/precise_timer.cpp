#include "editor/precise_timer.h"

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tonbo::pikola {
namespace {

constexpr int64_t kNsPerMs = 1000000;

int64_t MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

int64_t SteadyClock::NowMs() const { return MonotonicNs() / kNsPerMs; }

PreciseTimer::PreciseTimer(std::function<void()> expired, Source source) : expired_(std::move(expired)) {
  toolkitTimer_.setSingleShot(true);
  toolkitTimer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&toolkitTimer_, &QTimer::timeout, [this] { OnToolkitTimer(); });
  if (source == Source::Kernel) fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { OnKernelTimer(); });
  }
}

PreciseTimer::~PreciseTimer() {
  notifier_.reset();
  if (fd_ >= 0) close(fd_);
}

void PreciseTimer::StartAt(int64_t deadlineMs) {
  deadlineMs_ = deadlineMs;
  active_ = true;
  if (fd_ < 0) {
    ArmToolkitTimer();
    return;
  }
  // A deadline in the past expires at once; an all-zero time would disarm.
  itimerspec expiry{};
  expiry.it_value.tv_sec = time_t(deadlineMs / 1000);
  expiry.it_value.tv_nsec = long(deadlineMs % 1000 * kNsPerMs);
  if (deadlineMs <= 0) {
    expiry.it_value.tv_sec = 0;
    expiry.it_value.tv_nsec = 1;
  }
  timerfd_settime(fd_, TFD_TIMER_ABSTIME, &expiry, nullptr);
}

void PreciseTimer::Cancel() {
  active_ = false;
  toolkitTimer_.stop();
  if (fd_ >= 0) {
    const itimerspec disarm{};
    timerfd_settime(fd_, 0, &disarm, nullptr);
  }
}

void PreciseTimer::OnKernelTimer() {
  // The count read tells a real expiry from a wake-up that a Cancel or a
  // new deadline has since made stale (the read then finds nothing).
  uint64_t expirations = 0;
  if (read(fd_, &expirations, sizeof expirations) != ssize_t(sizeof expirations) || expirations == 0) return;
  Expire();
}

void PreciseTimer::ArmToolkitTimer() {
  // Whole milliseconds, rounded up, so that it does not expire early.
  const int64_t left = (deadlineMs_ * kNsPerMs - MonotonicNs() + kNsPerMs - 1) / kNsPerMs;
  toolkitTimer_.start(int(left > 0 ? left : 0));
}

void PreciseTimer::OnToolkitTimer() {
  if (!active_) return;
  if (MonotonicNs() < deadlineMs_ * kNsPerMs) {
    ArmToolkitTimer();
    return;
  }
  Expire();
}

void PreciseTimer::Expire() {
  active_ = false;
  expired_();
}

void QueuedDeferral::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(context_, std::move(call), Qt::QueuedConnection);
}

}  // namespace tonbo::pikola
