/*
 * Checks the main window's free functions for tempo steps, hit tests, title and counter text, and
 * the EditorState that turns scan codes into commands. The functions are called with plain values
 * and their results compared, mostly at the limits. EditorState remembers which modifier keys are
 * down between calls, so the order of KeyDown and KeyUp matters.
 */
#include "editor/editor_state.h"

#include <gtest/gtest.h>

#include "core/scan_codes.h"
#include "core/text_encoding.h"
#include "editor/commands.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

// A plain step is 1 and a Ctrl step 10, held within 4 to 255: 250 + 10 stops at 255 and 9 - 10 at
// 4. Other spin codes leave the tempo alone.
TEST(EditorState, TempoSpinnerLimits) {
  struct Case {
    int tempo;
    SpinCode code;
    bool ctrl;
    int expected;
  } cases[] = {
      {120, SpinCode::LineUp, false, 121}, {120, SpinCode::LineDown, false, 119}, {255, SpinCode::LineUp, false, 255},
      {4, SpinCode::LineDown, false, 4},   {250, SpinCode::LineUp, true, 255},    {9, SpinCode::LineDown, true, 4},
      {120, SpinCode::LineUp, true, 130},  {120, SpinCode::Other, true, 120},     {254, SpinCode::LineUp, false, 255},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepTempo(c.tempo, c.code, c.ctrl), c.expected) << c.tempo << " ctrl " << c.ctrl;
}

TEST(EditorState, EveryPointOfALengthStripColumnSelectsItsLength) {
  for (int i = 0; i < 13; ++i) {
    // The columns are 35 pixels wide from x = 5; the strip is open at its edges.
    const int first = i == 0 ? 6 : 5 + 35 * i;
    const int last = std::min(5 + 35 * i + 34, 459);
    for (int x = first; x <= last; ++x) {
      EXPECT_EQ(LengthStripCommand(x, 86), 20 + i) << x;
      EXPECT_EQ(LengthStripCommand(x, 114), 20 + i) << x;
    }
  }
  // One point on each of the four edges, a pixel away from points that do select.
  for (auto [x, y] : {std::pair{5, 100}, {460, 100}, {100, 85}, {100, 115}}) EXPECT_EQ(LengthStripCommand(x, y), 0);
}

TEST(EditorState, PlayPadIsOpenAtItsEdges) {
  EXPECT_TRUE(IsOnPlayPad(501, 86));
  EXPECT_TRUE(IsOnPlayPad(599, 134));
  EXPECT_FALSE(IsOnPlayPad(500, 100));
  EXPECT_FALSE(IsOnPlayPad(550, 135));
}

// Ctrl+P, and the desktop's usual keys: each key alone, with Ctrl and with
// Ctrl and Shift, and the command it asks for (0 none).
TEST(EditorState, ShortcutsAskForTheirCommands) {
  struct Case {
    int scanCode;
    int alone, withCtrl, withCtrlShift;
  };
  using namespace command;
  const Case cases[] = {
      {scan::kP, 0, kFileProperties, kFileProperties},
      {scan::kN, 0, kNew, kNew},
      {scan::kO, 0, kOpen, kOpen},
      {scan::kS, 0, kSaveOverAsMml, kSaveAsNewMml},
      {scan::kQ, 0, kExit, kExit},
      {scan::kF1, kHelpContents, kHelpContents, kHelpContents},
      {scan::kZ, 0, 0, 0},  // the score's undo, not the main window's
      {scan::kX, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EditorState s;
    EXPECT_EQ(s.KeyDown(c.scanCode), c.alone) << c.scanCode;
    // A modifier asks for no command itself but changes what the next key means; releasing both
    // must bring back the plain meaning checked last.
    EXPECT_EQ(s.KeyDown(scan::kCtrl), 0);
    EXPECT_EQ(s.KeyDown(c.scanCode), c.withCtrl) << c.scanCode;
    EXPECT_EQ(s.KeyDown(scan::kRightShift), 0);
    EXPECT_EQ(s.KeyDown(c.scanCode), c.withCtrlShift) << c.scanCode;
    s.KeyUp(scan::kRightShift);
    s.KeyUp(scan::kCtrl);
    EXPECT_EQ(s.KeyDown(c.scanCode), c.alone) << c.scanCode;
  }
}

// Only what follows the last slash is shown, and an empty path gives the bare name without
// brackets.
TEST(EditorState, WindowTitle) {
  EXPECT_EQ(WindowTitle(""), "PIKOLA");
  EXPECT_EQ(WindowTitle("/home/a/song.mml"), "PIKOLA[song.mml]");
  EXPECT_EQ(WindowTitle("demo.mld"), "PIKOLA[demo.mld]");
  EXPECT_EQ(WindowTitle("/tmp/My Documents/曲.mmlc"), "PIKOLA[曲.mmlc]");
}

}  // namespace
}  // namespace tonbo

namespace tonbo {
namespace {

TEST(EditorState, NoteCounterIsSixteenBytes) {
  struct Case {
    int moving, count;
    const char* text;
  } cases[] = {
      {0, 0, "音符数   0/ 0   "},
      {12, 345, "音符数  12/345  "},
      {2048, 2048, "音符数 2048/2048"},
  };
  for (const Case& c : cases) {
    const std::string text = NoteCounterText(c.moving, c.count);
    // Counted in CP932, where each of the three kanji takes two bytes: 6 and 10 ASCII characters
    // make 16. The UTF-8 text would be longer.
    EXPECT_EQ(text.size(), 16u);
    EXPECT_EQ(Cp932ToUtf8(text), c.text);
  }
}

}  // namespace
}  // namespace tonbo
