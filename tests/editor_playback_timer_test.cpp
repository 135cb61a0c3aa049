// The playback's event-loop side on a real Qt event loop: the precise timer
// (both its kernel and its toolkit source) never expires early, delivers on
// the owner's thread, and never delivers a cancelled or replaced expiry; a
// deferred call runs behind the events already queued, so that a pad press
// queued behind a release carries the sound on; and Play runs to its end on
// the real timer. Only order and "not before" are checked, never how soon:
// how close the timer keeps to its deadlines is measured by
// bench/editor_playback_bench.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/playback.h"
#include "editor/precise_timer.h"
#include "editor_playback_support.h"
#include "editor_qt_support.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using editor_test::App;

using playback_test::RunFor;
using playback_test::RunUntil;

struct Expiry {
  int64_t atMs;
  std::thread::id thread;
};

class PreciseTimerTest : public ::testing::TestWithParam<PreciseTimer::Source> {
 protected:
  QApplication& app = App();  // before the timer's socket notifier
  const SteadyClock clock;
  std::vector<Expiry> expiries;
  std::function<void()> onExpiry;
  PreciseTimer timer{[this] {
                       expiries.push_back({clock.NowMs(), std::this_thread::get_id()});
                       if (onExpiry) onExpiry();
                     },
                     GetParam()};
};

TEST_P(PreciseTimerTest, UsesTheSourceAskedFor) { EXPECT_EQ(timer.source(), GetParam()); }

TEST_P(PreciseTimerTest, ExpiresOnceNotBeforeItsDeadlineOnTheOwnersThread) {
  const int64_t deadline = clock.NowMs() + 20;
  timer.StartAt(deadline);
  EXPECT_TRUE(timer.IsActive());
  ASSERT_TRUE(RunUntil([&] { return !expiries.empty(); }, 5000));
  EXPECT_GE(expiries[0].atMs, deadline);
  EXPECT_EQ(expiries[0].thread, std::this_thread::get_id());
  EXPECT_FALSE(timer.IsActive());
  RunFor(40);
  EXPECT_EQ(expiries.size(), 1u);
}

TEST_P(PreciseTimerTest, APassedDeadlineExpiresOnTheNextTurnOfTheLoop) {
  timer.StartAt(clock.NowMs() - 5);
  EXPECT_TRUE(expiries.empty());
  EXPECT_TRUE(RunUntil([&] { return !expiries.empty(); }, 5000));
}

TEST_P(PreciseTimerTest, ACancelledOrReplacedExpiryIsNeverDelivered) {
  struct Case {
    const char* name;
    std::function<void()> arm;
    int expected;
  };
  // clang-format off
  const Case cases[] = {
      {"cancelled", [&] { timer.StartAt(clock.NowMs() + 10); timer.Cancel(); }, 0},
      // Already due, and the kernel timer has fired, before the loop saw it.
      {"cancelled when due",
       [&] {
         timer.StartAt(clock.NowMs() - 1);
         std::this_thread::sleep_for(std::chrono::milliseconds(3));
         timer.Cancel();
       },
       0},
      {"replaced when due",
       [&] {
         timer.StartAt(clock.NowMs() - 1);
         std::this_thread::sleep_for(std::chrono::milliseconds(3));
         timer.StartAt(clock.NowMs() + 60000);
       },
       0},
      {"replaced by a later one",
       [&] {
         timer.StartAt(clock.NowMs() + 5);
         timer.StartAt(clock.NowMs() + 30);
       },
       1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expiries.clear();
    const int64_t armed = clock.NowMs();
    c.arm();
    if (c.expected) RunUntil([&] { return !expiries.empty(); }, 5000);
    RunFor(80);
    ASSERT_EQ(int(expiries.size()), c.expected);
    if (c.expected) {
      EXPECT_GE(expiries[0].atMs, armed + 30);
    }
    timer.Cancel();
  }
}

TEST_P(PreciseTimerTest, CanBeStartedAgainFromItsOwnExpiry) {
  // As each playback step schedules the next one.
  const int64_t first = clock.NowMs() + 5;
  std::vector<int64_t> deadlines{first};
  onExpiry = [&] {
    if (deadlines.size() < 8) {
      deadlines.push_back(deadlines.back() + 3 * int64_t(deadlines.size()));
      timer.StartAt(deadlines.back());
    }
  };
  timer.StartAt(first);
  ASSERT_TRUE(RunUntil([&] { return expiries.size() == 8; }, 5000));
  for (std::size_t i = 0; i < 8; ++i) EXPECT_GE(expiries[i].atMs, deadlines[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Sources, PreciseTimerTest,
                         ::testing::Values(PreciseTimer::Source::Kernel, PreciseTimer::Source::Toolkit),
                         [](const ::testing::TestParamInfo<PreciseTimer::Source>& source) {
                           return std::string(source.param == PreciseTimer::Source::Kernel ? "Kernel" : "Toolkit");
                         });

TEST(QueuedDeferral, RunsBehindTheEventsAlreadyQueuedAndNotWithoutItsContext) {
  App();
  std::vector<std::string> order;
  auto context = std::make_unique<QObject>();
  QueuedDeferral deferral(context.get());
  QTimer::singleShot(0, context.get(), [&] {
    order.push_back("queued before");
    QTimer::singleShot(0, context.get(), [&] { order.push_back("queued by it"); });
  });
  deferral.Post([&] { order.push_back("deferred"); });
  EXPECT_TRUE(order.empty());
  RunFor(20);
  EXPECT_EQ(order, (std::vector<std::string>{"queued before", "deferred", "queued by it"}));

  order.clear();
  deferral.Post([&] { order.push_back("deferred"); });
  context.reset();
  RunFor(20);
  EXPECT_TRUE(order.empty());
}

// Enough of the editor for the pad and Play: a part, a piano that keeps
// what it was asked, and a window whose buttons go to the pad.
class Part final : public PlaybackScore {
 public:
  int NoteCount() const override { return int(pitches.size()); }
  int CursorIndex() const override { return cursor; }
  void SetCursorIndex(int index) override { cursor = index; }
  int PitchAt(int index) const override { return pitches.at(std::size_t(index)); }
  int LengthCodeAt(int index) const override { return codes.at(std::size_t(index)); }
  void SetLengthCodeAt(int index, int code) override { codes.at(std::size_t(index)) = code; }
  void ClearSelection() override {}
  void ScoreFollow() override {}
  void ScoreRefresh(bool) override {}
  std::vector<int> pitches, codes;
  int cursor = 0;
};

class Keys final : public PlaybackPiano {
 public:
  void PianoPlayKey(int pitch) override { heard.push_back(pitch); }
  void PianoMarkKey() override {}
  void SetPianoEnabled(bool) override {}
  void StopSound() override { heard.push_back(-1); }
  std::vector<int> heard;  // -1: the sound stopped
};

class Settings final : public PlaybackSettings {
 public:
  int EditorTempo() const override { return tempo; }
  bool LoopPlay() const override { return false; }
  int tempo = 120;
};

class PadWindow final : public QWidget {
 public:
  PadWindow() : deferral_(this) {}
  Part part;
  Keys keys;
  Settings settings;
  SteadyClock clock;

 protected:
  void mousePressEvent(QMouseEvent*) override { playback.PadPress(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    playback.PadButtonUp(e->buttons() & (Qt::LeftButton | Qt::RightButton));
  }

 private:
  QueuedDeferral deferral_;

 public:
  PreciseTimer timer{[this] { playback.OnTimer(); }};
  int playState = 0;
  Playback playback{part, keys, settings, clock, timer, deferral_, playState};
};

void PostButton(QWidget& w, QEvent::Type type, Qt::MouseButtons stillDown) {
  const QPointF at(550, 100);
  QCoreApplication::postEvent(&w,
                              new QMouseEvent(type, at, w.mapToGlobal(at), Qt::LeftButton, stillDown, Qt::NoModifier));
}

TEST(PlayPadOnTheEventLoop, APressQueuedBehindTheReleaseCarriesTheSoundOn) {
  App();
  PadWindow w;
  w.part.pitches = {60, 62, 64};
  w.part.codes = {5, 5, 5};
  PostButton(w, QEvent::MouseButtonPress, Qt::LeftButton);
  RunFor(5);
  ASSERT_EQ(w.playback.PlayState(), 2);
  // A quick tap: the release and the next press are both waiting.
  PostButton(w, QEvent::MouseButtonRelease, Qt::NoButton);
  PostButton(w, QEvent::MouseButtonPress, Qt::LeftButton);
  RunFor(5);
  EXPECT_EQ(w.keys.heard, (std::vector<int>{60, 62}));  // no silence between
  EXPECT_EQ(w.playback.PlayState(), 2);
  // A release with nothing behind it silences.
  PostButton(w, QEvent::MouseButtonRelease, Qt::NoButton);
  RunFor(5);
  EXPECT_EQ(w.keys.heard, (std::vector<int>{60, 62, -1, 0}));
  EXPECT_EQ(w.playback.PlayState(), 0);
  EXPECT_EQ(w.part.cursor, 2);
}

TEST(PlayOnTheEventLoop, PlaysToTheEndOnThePreciseTimerAndStops) {
  App();
  PadWindow w;
  w.settings.tempo = 255;
  w.part.pitches = {60, 1, 0, 72, 116};
  w.part.codes = {10, 10, 13, 10, 9};
  const int64_t start = w.clock.NowMs();
  w.playback.Play();
  ASSERT_TRUE(RunUntil([&] { return w.playback.PlayState() == 0; }, 5000));
  // 14 + 14 + 37 + 14 + 28 ms after the first 15, at the earliest.
  EXPECT_GE(w.clock.NowMs() - start, 15 + 107);
  EXPECT_EQ(w.keys.heard, (std::vector<int>{60, 0, 72, 116, 0, -1}));
  EXPECT_EQ(w.part.cursor, 5);
}

}  // namespace
}  // namespace tonbo
