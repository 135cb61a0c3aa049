/*
 * Drives the piano without a window: the tests press keys by scan code or pointer position and
 * read back what it sounds, what it reports as played and which keys show a mark. Sounding and
 * playing go into one list, so that their order can be checked, and played pitches also into a
 * list of their own. One pitch sounds at a time, and a new press takes over from the one before.
 * Pitches 72 to 107 have keys; 0 is a rest and 1 a tie.
 */
#include "editor/piano_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scan_codes.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

// Records what the piano sounds and reports, in order.
struct Recorder : PianoOutput {
  void NoteSound(int pitch) override { events.push_back("sound " + std::to_string(pitch)); }
  void PianoKeyPlayed(int pitch) override {
    events.push_back("played " + std::to_string(pitch));
    played.push_back(pitch);
  }
  std::vector<std::string> events;
  std::vector<int> played;
};

// out comes before keys because members are built in order and keys is given out to report to.
struct Piano {
  Recorder out;
  PianoKeyboard keys{out};
  int MarkedCount() const {
    int n = 0;
    for (int p = 72; p <= 107; ++p) n += keys.MarkShown(*PianoKeyboard::KeyOfPitch(p));
    return n;
  }
  bool Marked(int pitch) const { return keys.MarkShown(*PianoKeyboard::KeyOfPitch(pitch)); }
};

TEST(PianoKeyboard, HitTest) {
  // White keys are 32 wide; a black key covers x from 20 to 43, counted from the white key on its
  // left, and y down to 39. So (43, 39) is C#, (44, 10) is already D, and (43, 40) lies below the
  // black key on D, since 43 / 32 = 1. An octave is 7 * 32 = 224 wide, and y = 80 still hits.
  struct Case {
    int x, y, pitch;  // 0: no key
  } cases[] = {
      {0, 0, 72},    {19, 10, 72}, {20, 10, 73},  {43, 39, 73}, {44, 10, 74},   {43, 40, 74},  // C, C#, D
      {52, 10, 75},  {84, 10, 76}, {95, 10, 76},                               // E: no black key after it
      {96, 79, 77},  {116, 0, 78}, {148, 0, 80},  {180, 0, 82}, {212, 0, 83},  // B: none after it
      {223, 79, 83}, {224, 0, 84}, {447, 79, 95}, {448, 0, 96}, {671, 79, 107}, {671, 80, 107},
      {672, 0, 0},   {10, 81, 0},  {10, -1, 0},   {-1, 10, 0},
  };
  for (const Case& c : cases) {
    const auto key = PianoKeyboard::KeyAt(c.x, c.y);
    EXPECT_EQ(key ? key->Pitch() : 0, c.pitch) << c.x << "," << c.y;
    if (key) {
      EXPECT_EQ(PianoKeyboard::KeyOfPitch(c.pitch), key);
    }
  }
}

TEST(PianoKeyboard, MarkRects) {
  EXPECT_EQ(PianoKeyboard::MarkRect(72), (PianoRect{10, 50, 12, 20}));
  EXPECT_EQ(PianoKeyboard::MarkRect(73), (PianoRect{26, 20, 12, 16}));
  EXPECT_EQ(PianoKeyboard::MarkRect(107), (PianoRect{448 + 32 * 6 + 10, 50, 12, 20}));
  EXPECT_EQ(PianoKeyboard::MarkRect(102), (PianoRect{448 + 32 * 3 + 26, 20, 12, 16}));
  // A pitch without a key gets a box below the keyboard, so marking a rest or a tie shows nothing.
  EXPECT_GT(PianoKeyboard::MarkRect(0).y, PianoKeyboard::kHeight);
  EXPECT_GT(PianoKeyboard::MarkRect(71).y, PianoKeyboard::kHeight);
}

TEST(PianoKeyboard, KeysOfTheComputerKeyboardInTheLabelOctave) {
  struct Case {
    // The piano starts with Z on 84. The period moves up an octave and the comma down, within
    // limits: the second comma changes nothing, so B plays 72 + 7 = 79 and not 67.
    std::vector<int> keys;
    int played;
  } cases[] = {
      {{scan::kZ}, 84},
      {{scan::kM}, 95},
      {{scan::kS}, 85},
      {{scan::kJ}, 94},
      {{scan::kPeriod, scan::kZ}, 96},
      {{scan::kPeriod, scan::kPeriod, scan::kPeriod, scan::kZ}, 96},  // "." at octave 8 changes nothing
      {{scan::kComma, scan::kComma, scan::kB}, 79},
  };
  for (const Case& c : cases) {
    Piano p;
    for (int k : c.keys) {
      p.keys.KeyDown(k, true);
      p.keys.KeyUp(k);
    }
    EXPECT_EQ(p.out.played, std::vector<int>{c.played});
  }
}

TEST(PianoKeyboard, HoldingZAndPressingXSoundsXAndOnlyXsReleaseStopsIt) {
  Piano p;
  p.keys.KeyDown(scan::kZ, true);
  EXPECT_TRUE(p.Marked(84));
  p.keys.KeyDown(scan::kX, true);
  EXPECT_FALSE(p.Marked(84));
  EXPECT_TRUE(p.Marked(86));
  p.keys.KeyUp(scan::kZ);
  EXPECT_EQ(p.keys.PianoSoundingPitch, 86);
  // Z's release left no event, for X had already taken over.
  EXPECT_EQ(p.out.events.back(), "played 86");
  p.keys.KeyUp(scan::kX);
  EXPECT_EQ(p.keys.PianoSoundingPitch, 0);
  EXPECT_EQ(p.out.events.back(), "sound 0");
  EXPECT_EQ(p.MarkedCount(), 0);
}

TEST(PianoKeyboard, AutoRepeatEntersNothingAndCtrlBlocksNoteKeys) {
  Piano p;
  p.keys.KeyDown(scan::kZ, true);
  // false marks a repeat of a key still held.
  p.keys.KeyDown(scan::kZ, false);
  p.keys.KeyDown(scan::kZ, false);
  EXPECT_EQ(p.out.played, std::vector<int>{84});
  EXPECT_EQ(p.keys.PianoSoundingPitch, 84);
  p.keys.KeyUp(scan::kZ);

  // With Ctrl down neither the note key nor the octave key acts, so Z still plays 84 once Ctrl is
  // up.
  p.keys.KeyDown(scan::kCtrl, true);
  p.keys.KeyDown(scan::kZ, true);
  p.keys.KeyDown(scan::kPeriod, true);
  EXPECT_EQ(p.out.played, std::vector<int>{84});
  EXPECT_EQ(p.keys.PianoOctave, 7);
  p.keys.KeyUp(scan::kCtrl);
  p.keys.KeyDown(scan::kZ, true);
  EXPECT_EQ(p.out.played, (std::vector<int>{84, 84}));
}

TEST(PianoKeyboard, RestTieAndEsc) {
  Piano p;
  p.keys.KeyDown(scan::kC, true);
  p.keys.KeyDown(scan::kSpace, true);
  EXPECT_EQ(p.out.events, (std::vector<std::string>{"sound 88", "played 88", "sound 0", "played 0"}));
  EXPECT_EQ(p.MarkedCount(), 0);
  p.keys.KeyDown(scan::kRo, true);
  EXPECT_EQ(p.out.played.back(), 1);
  EXPECT_EQ(p.keys.PianoSoundingPitch, 1);
  p.keys.KeyDown(scan::kF, true);  // no key
  EXPECT_EQ(p.out.played.size(), 3u);

  p.keys.KeyDown(scan::kN, true);
  p.keys.KeyDown(scan::kEsc, true);
  EXPECT_EQ(p.keys.PianoSoundingPitch, 0);
  EXPECT_EQ(p.out.events.back(), "sound 0");
  EXPECT_EQ(p.MarkedCount(), 0);
  p.keys.KeyUp(scan::kN);  // the release after Esc changes nothing visible
  EXPECT_EQ(p.MarkedCount(), 0);
}

TEST(PianoKeyboard, ReleaseAfterAnOctaveChangeStillStopsTheNote) {
  Piano p;
  p.keys.KeyDown(scan::kZ, true);
  p.keys.KeyDown(scan::kPeriod, true);
  // The octave has moved, so Z now stands for 96; the release has to find the note by the key and
  // not by its present pitch, or 84 would go on sounding.
  p.keys.KeyUp(scan::kZ);
  EXPECT_EQ(p.keys.PianoSoundingPitch, 0);
  EXPECT_EQ(p.MarkedCount(), 0);
}

TEST(PianoKeyboard, DraggingPlaysEveryKeyItPasses) {
  Piano p;
  p.keys.MousePress(5, 60);                                  // C
  // Seventeen moves cross three keys: x = 33 is the first on D and 65 the first on E, and moves
  // inside a key enter nothing.
  for (int x = 5; x <= 69; x += 4) p.keys.MouseMove(x, 60);  // over D to E, white keys only
  p.keys.MouseMove(60, 20);                                  // D#, in the upper half
  p.keys.MouseRelease();
  EXPECT_EQ(p.out.played, (std::vector<int>{72, 74, 76, 75}));
  EXPECT_EQ(p.keys.PianoSoundingPitch, 0);
  EXPECT_EQ(p.MarkedCount(), 0);
}

TEST(PianoKeyboard, MarkFollowsPlaybackThroughMarkAndPlay) {
  Piano p;
  p.keys.PianoMarkKey();  // nothing sounds: the box is outside the window
  p.keys.PianoPlayKey(72);
  EXPECT_TRUE(p.Marked(72));
  // Each change of pitch is a pair of calls, PianoMarkKey for the pitch that ends and then
  // PianoPlayKey for the new one; after the pair no mark of the old pitch is left.
  p.keys.PianoMarkKey();
  p.keys.PianoPlayKey(0);  // a rest
  EXPECT_EQ(p.MarkedCount(), 0);
  p.keys.PianoMarkKey();
  p.keys.PianoPlayKey(90);
  EXPECT_EQ(p.MarkedCount(), 1);
  // Stop.
  p.keys.PianoMarkKey();
  p.keys.PianoPlayKey(0);
  EXPECT_EQ(p.MarkedCount(), 0);
  EXPECT_EQ(p.out.played, (std::vector<int>{72, 0, 90, 0}));
}

TEST(PianoKeyboard, RightClickTogglesAMarkerOnlyWhileNothingSounds) {
  Piano p;
  EXPECT_TRUE(p.keys.RightPress(25, 10));  // C# of the first octave
  EXPECT_TRUE(p.keys.MarkerOn({0, 0, true}));
  EXPECT_FALSE(p.keys.MarkerOn({0, 0, false}));
  p.keys.KeyDown(scan::kZ, true);
  // 84 is sounding, so the click is refused and the marker stays as it was.
  EXPECT_FALSE(p.keys.RightPress(25, 10));
  EXPECT_TRUE(p.keys.MarkerOn({0, 0, true}));
  p.keys.KeyUp(scan::kZ);
  EXPECT_TRUE(p.keys.RightPress(25, 10));
  EXPECT_FALSE(p.keys.MarkerOn({0, 0, true}));
  EXPECT_FALSE(p.keys.RightPress(700, 10));
}

}  // namespace
}  // namespace tonbo
