// Playback in the editor's main window on a real event loop: the Play and
// Stop buttons, the repeat-play menu item with its check mark, the caret
// following a page at a time, the sounding key marked on the piano, and the
// play pad's press and release on the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>

#include <vector>

#include "core/editor_part.h"
#include "editor/main_window.h"
#include "editor/menu_table.h"
#include "editor/playback.h"
#include "editor/score_window.h"
#include "editor_playback_support.h"
#include "editor_qt_support.h"
#include "widgets/cgbutton.h"
#include "widgets/menu_builder.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using editor_test::Picture;
using playback_test::RunFor;
using playback_test::RunUntil;

const QPoint kOnPad(550, 100);

struct Editor : editor_test::WithApp {
  Editor() : w([this](int pitch) { sounds.push_back(pitch); }) {
    w.show();
    QApplication::processEvents();
  }
  ScoreEditor& score() { return w.score()->editor(); }
  // Pairs of pitch and length code.
  void SetPart(const std::vector<std::pair<int, int>>& notes, int cursor = 0, int tempo = 120) {
    EditorPart& part = score().part();
    for (std::size_t i = 0; i < notes.size(); ++i) {
      part.EditorPitches[0][i] = uint16_t(notes[i].first);
      part.EditorLengths[0][i] = uint16_t(notes[i].second);
    }
    part.PartNoteCount[0] = int(notes.size());
    part.EditorTempo = tempo;
    score().CursorIndex = cursor;
    w.score()->ScoreRefresh(true);
  }
  int PlayState() { return w.state().PlayState; }
  bool Idle() { return PlayState() == kIdle; }
  void Click(int id) { QTest::mouseClick(w.button(id), Qt::LeftButton); }
  void PostButton(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons down, QPoint at = kOnPad) {
    QCoreApplication::postEvent(w.client(),
                                new QMouseEvent(type, at, w.client()->mapToGlobal(at), button, down, Qt::NoModifier));
  }

  std::vector<int> sounds;  // every note-sound call, 0 for silence
  TOKIWA w;
};

TEST(PlaybackWindow, PlayPlaysFromTheCaretWithThePianoDisabledAndEntersNothing) {
  Editor e;
  e.SetPart({{72, 10}, {74, 10}, {0, 10}, {77, 10}}, 1, 255);
  e.Click(command::kPlay);
  EXPECT_EQ(e.PlayState(), kPlaying);
  EXPECT_FALSE(e.w.piano()->isEnabled());
  ASSERT_TRUE(RunUntil([&] { return e.Idle(); }, 5000));
  EXPECT_EQ(e.sounds, (std::vector<int>{74, 0, 77, 0, 0}));
  EXPECT_EQ(e.score().count(), 4);
  EXPECT_EQ(e.score().CursorIndex, 4);
  EXPECT_TRUE(e.w.piano()->isEnabled());
}

TEST(PlaybackWindow, TheSoundingKeyIsMarkedAndStopSilencesAtOnce) {
  Editor e;
  e.SetPart({{74, 1}, {76, 1}}, 0, 255);  // 903 ms each
  const QImage before = Picture(e.w.piano());
  e.Click(command::kPlay);
  ASSERT_TRUE(RunUntil([&] { return !e.sounds.empty(); }, 5000));
  EXPECT_EQ(e.w.piano()->keys().PianoSoundingPitch, 74);
  EXPECT_EQ(e.score().CursorIndex, 1);
  // The mark inside D of the lowest octave.
  const QImage marked = Picture(e.w.piano());
  EXPECT_NE(marked.pixel(48, 60), before.pixel(48, 60));
  EXPECT_EQ(marked.pixel(48 + 64, 60), before.pixel(48 + 64, 60));

  e.Click(command::kStop);
  EXPECT_EQ(e.sounds, (std::vector<int>{74, 0, 0}));
  EXPECT_TRUE(e.Idle());
  EXPECT_TRUE(e.w.piano()->isEnabled());
  RunFor(1000);  // past where the second note was due
  EXPECT_EQ(e.sounds.size(), 3u);
  EXPECT_EQ(e.score().count(), 2);
}

TEST(PlaybackWindow, RepeatPlayIsAMenuCheckItem) {
  Editor e;
  EXPECT_FALSE(e.w.menu()->IsChecked(command::kLoopPlay));
  e.w.Command(command::kLoopPlay);
  EXPECT_EQ(e.w.state().LoopPlay, 1);
  EXPECT_TRUE(e.w.menu()->IsChecked(command::kLoopPlay));

  e.SetPart({{72, 10}, {74, 10}}, 0, 255);
  e.Click(command::kPlay);
  ASSERT_TRUE(RunUntil([&] { return e.sounds.size() >= 5; }, 5000));
  EXPECT_EQ(std::vector<int>(e.sounds.begin(), e.sounds.begin() + 5), (std::vector<int>{72, 74, 72, 74, 72}));
  e.Click(command::kStop);

  e.w.Command(command::kLoopPlay);
  EXPECT_EQ(e.w.state().LoopPlay, 0);
  EXPECT_FALSE(e.w.menu()->IsChecked(command::kLoopPlay));
}

TEST(PlaybackWindow, TheCaretIsFollowedAPageAtATime) {
  Editor e;
  // A score of one visible row.
  e.w.resize(e.w.width(), e.w.height() - e.w.client()->height() + TOKIWA::kScoreTop + 60);
  QApplication::processEvents();
  ASSERT_EQ(e.score().visibleRows(), 1);
  const int row = e.score().cellsPerRow();
  std::vector<std::pair<int, int>> notes(std::size_t(row + 3), {72, 7});  // 120 ms at tempo 240
  e.SetPart(notes, row - 2, 240);
  ASSERT_EQ(e.score().topRow(), 0);
  e.Click(command::kPlay);
  ASSERT_TRUE(RunUntil([&] { return e.Idle(); }, 5000));
  EXPECT_EQ(e.score().topRow(), 1);
}

TEST(PlaybackWindow, ThePadSoundsTheNextNoteAndGivesItTheLengthItWasHeld) {
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    SCOPED_TRACE(button == Qt::LeftButton ? "left" : "right");
    Editor e;
    e.SetPart({{72, 1}, {74, 1}}, 1);
    const SteadyClock clock;
    const int64_t beforePress = clock.NowMs();
    QTest::mousePress(e.w.client(), button, {}, kOnPad);
    const int64_t afterPress = clock.NowMs();
    EXPECT_EQ(e.PlayState(), kPadHeld);
    EXPECT_FALSE(e.w.piano()->isEnabled());
    EXPECT_EQ(e.sounds, std::vector<int>{74});
    RunFor(130);
    const int64_t beforeRelease = clock.NowMs();
    QTest::mouseRelease(e.w.client(), button, {}, QPoint(20, 140));  // anywhere on the window
    const int64_t afterRelease = clock.NowMs();
    ASSERT_TRUE(RunUntil([&] { return e.Idle(); }, 1000));
    EXPECT_EQ(e.sounds, (std::vector<int>{74, 0, 0}));
    EXPECT_TRUE(e.w.piano()->isEnabled());
    EXPECT_EQ(e.score().count(), 2);
    // Whatever the held time was within what was measured around it.
    const auto ticks = [](int64_t ms) { return TicksOfLengthCode(LengthCodeOfHeldTicks(uint64_t(ms) * 120 / 240)); };
    const int held = TicksOfLengthCode(e.score().lengthCode(1));
    EXPECT_GE(held, ticks(beforeRelease - afterPress));
    EXPECT_LE(held, ticks(afterRelease - beforePress));
    EXPECT_EQ(e.score().lengthCode(0), 1);
  }
}

TEST(PlaybackWindow, AQuickTapCarriesTheSoundIntoTheNextNote) {
  Editor e;
  e.SetPart({{72, 1}, {74, 1}, {76, 1}});
  e.PostButton(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  RunFor(20);
  // The release and the next press waiting together.
  e.PostButton(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
  e.PostButton(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  RunFor(20);
  EXPECT_EQ(e.sounds, (std::vector<int>{72, 74}));
  EXPECT_EQ(e.PlayState(), kPadHeld);
  // The first note's new length is drawn, though only the press redrew
  // (with the caret still before the note it sounded).
  EXPECT_NE(e.score().lengthCode(0), 1);  // held for far less than a whole note
  const QImage shown = e.w.score()->picture().copy();
  e.score().CursorIndex = 1;
  e.w.score()->ScoreRefresh(true);
  EXPECT_TRUE(widgets_test::SamePixels(shown, e.w.score()->picture()));
  e.score().CursorIndex = 2;
  e.PostButton(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(RunUntil([&] { return e.Idle(); }, 1000));
  EXPECT_EQ(e.sounds, (std::vector<int>{72, 74, 0, 0}));
  EXPECT_EQ(e.score().CursorIndex, 2);
  EXPECT_EQ(e.score().count(), 3);
}

TEST(PlaybackWindow, ThePadIgnoresOtherButtonsOtherPlacesAndPlayback) {
  Editor e;
  e.SetPart({{72, 1}, {74, 1}});
  QTest::mousePress(e.w.client(), Qt::MiddleButton, {}, kOnPad);
  QTest::mousePress(e.w.client(), Qt::LeftButton, {}, QPoint(600, 100));  // on the pad's frame
  EXPECT_TRUE(e.sounds.empty());
  EXPECT_TRUE(e.Idle());
  QTest::mouseRelease(e.w.client(), Qt::LeftButton, {}, QPoint(600, 100));

  e.Click(command::kPlay);
  ASSERT_TRUE(RunUntil([&] { return !e.sounds.empty(); }, 5000));
  QTest::mousePress(e.w.client(), Qt::LeftButton, {}, kOnPad);
  QTest::mouseRelease(e.w.client(), Qt::LeftButton, {}, kOnPad);
  RunFor(20);
  EXPECT_EQ(e.PlayState(), kPlaying);
  EXPECT_EQ(e.sounds, std::vector<int>{72});
  e.Click(command::kStop);
}

}  // namespace
}  // namespace tonbo
