// pikola's playback as a person uses it: started on a private X server with
// the demo, its sound written by SDL's disk driver; Play with the real
// pointer plays the notes with the caret moving through the score, Stop
// silences, and the play pad tapped with the real pointer gives the notes
// the lengths they were held for.

#include <gtest/gtest.h>

#include <QImage>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "editor_document_support.h"
#include "platform_fixtures.h"
#include "test_support.h"
#include "xvfb_support.h"

namespace tonbo {
namespace {

using xvfb::Display;
using xvfb::Program;

constexpr int kClientHeight = 480;  // the main window's client area at start
constexpr int kRate = 48000;        // the disk driver's rate: the output's own choice without a device rate

// The left channel of what the disk driver has written (32-bit float stereo).
std::vector<float> Sound(const std::string& path) {
  const std::vector<uint8_t> bytes = test_support::ReadFile(path);
  std::vector<float> left(bytes.size() / 8);
  for (std::size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], &bytes[8 * i], sizeof(float));
  return left;
}

// The frequencies heard, one per 20 ms of sound, rounded to whole hertz.
// Only spans that sound from their first 2 ms to their last count: the
// spans are laid from the start of the file, so the one where a note
// begins may hold a fraction of a period.
std::vector<int> Tones(const std::vector<float>& x) {
  std::vector<int> tones;
  const std::size_t span = kRate / 50, edge = kRate / 500;
  for (std::size_t at = 0; at + span <= x.size(); at += span) {
    if (testing::Peak(x, at, at + edge) < 0.05f || testing::Peak(x, at + span - edge, at + span) < 0.05f) continue;
    tones.push_back(int(std::lround(testing::ZeroCrossingFrequency(x, at, at + span, kRate))));
  }
  return tones;
}

bool Near(int hz, double expected) { return std::fabs(hz - expected) < expected * 0.01; }

class PlaybackOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    document = dir.Write("demo.mml", test_support::ReadFile(std::string(TONBO_SOURCE_DIR) + "/examples/demo.mml"));
    original = EditorEntries(document);
    ASSERT_EQ(original.size(), 22u);
    pikola = std::make_unique<Program>(
        display, std::vector<std::string>{PIKOLA_EXE, "demo.mml"},
        std::vector<std::string>{"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + (dir / "sound.raw")}, dir / "");
    // By its whole title: the search ignores case, and Qt's own window
    // named "pikola" can come first.
    window = display.WaitForWindow("^PIKOLA\\[demo\\.mml\\]$", 20);
    ASSERT_FALSE(window.empty()) << "no window";
    // Without a window manager the window sits at (0, 0): the client area
    // is its bottom part, below the menu bar.
    const std::string geometry = display.Run("xdotool getwindowgeometry --shell " + window).text;
    const std::size_t h = geometry.find("HEIGHT=");
    ASSERT_NE(h, std::string::npos) << geometry;
    top = std::stoi(geometry.substr(h + 7)) - kClientHeight;
    ASSERT_GT(top, 0);
    // The notice of what the part left out of the demo (its comment and
    // octave) goes first.
    ASSERT_NO_FATAL_FAILURE(xvfb::AnswerWithEnter(display, "^読み込みのお知らせ$", 20));
  }
  QImage Screen() {
    const std::string png = dir / "screen.png";
    if (!display.Screenshot(png)) return {};
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  }
  // The score's first row on the screen.
  QImage FirstRow() { return Screen().copy(0, top + 150, 672, 48); }
  void Click(int x, int y) {
    display.Xdo("mousemove " + std::to_string(x) + " " + std::to_string(top + y) + " click 1");
  }
  void Keys(const std::string& keys) { display.Xdo("key --delay 60 " + keys); }
  static void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  Display display;
  test_support::TempDir dir;
  std::string document;
  std::vector<std::pair<int, int>> original;
  std::unique_ptr<Program> pikola;
  std::string window;
  int top = -1;
};

TEST_F(PlaybackOnX, PlaySoundsTheNotesWithTheCaretMovingAndStopSilences) {
  const QImage before = FirstRow();
  Click(25, 131);  // Play
  // The demo's first notes are E and G of the sixth octave (pitches 88 and 91).
  ASSERT_TRUE(xvfb::WaitFor(
      [&] {
        const std::vector<int> tones = Tones(Sound(dir / "sound.raw"));
        return std::find_if(tones.begin(), tones.end(), [](int f) { return Near(f, testing::EqualTempered(91)); }) !=
               tones.end();
      },
      10))
      << "the second note was never heard";
  const std::vector<int> tones = Tones(Sound(dir / "sound.raw"));
  ASSERT_FALSE(tones.empty());
  EXPECT_TRUE(Near(tones.front(), testing::EqualTempered(88))) << tones.front();
  // The caret has left the first note.
  const QImage playing = FirstRow();
  EXPECT_NE(playing, before);

  Click(55, 131);  // Stop
  Wait(400);
  const std::size_t stopped = Sound(dir / "sound.raw").size();
  Wait(600);
  const std::vector<float> after = Sound(dir / "sound.raw");
  // Silent, the output pauses: nothing more is written, and what was
  // written last is the silence the tone stopped into.
  EXPECT_EQ(after.size(), stopped) << "the output went on playing silence";
  ASSERT_GT(after.size(), 16u);
  EXPECT_EQ(testing::Peak(after, after.size() - 16, after.size()), 0.0f);
  // It stopped in the middle: the caret stays where it was.
  EXPECT_NE(FirstRow(), before);
  EXPECT_TRUE(pikola->Running());
}

TEST_F(PlaybackOnX, ThePadTappedWithThePointerGivesTheHeldLengths) {
  Keys("Home");
  Wait(200);
  // At tempo 132 a quarter note is 436..655 ms held, a half 873..1309 ms.
  const std::string pad = std::to_string(550) + " " + std::to_string(top + 110);
  display.Xdo("mousemove " + pad + " mousedown 1 sleep 0.54 mouseup 1 sleep 0.3 mousedown 3 sleep 1.1 mouseup 3");
  Wait(400);

  // Save over the document through the menu: File, its third item.
  Keys("alt+f");
  Wait(300);
  Keys("Down Down Return");
  // The question what the demo's file would lose: 保存.
  const std::string question = display.WaitForWindow("^上書き保存$");
  ASSERT_FALSE(question.empty()) << "no question before the save over";
  ASSERT_TRUE(display.Focus(question));
  Keys("shift+Tab space");
  ASSERT_TRUE(xvfb::WaitFor([&] { return EditorEntries(document) != original; }, 10)) << "not saved";
  auto expected = original;
  expected[0].first = 5;
  expected[1].first = 3;
  EXPECT_EQ(EditorEntries(document), expected);
  EXPECT_TRUE(pikola->Running());
}

}  // namespace
}  // namespace tonbo
