// pikola as a person uses it: started on a private X server with a document,
// typed on with the real X keyboard, clicked with the real pointer, its
// clipboard and its saved file read back.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <nlohmann/json.hpp>

#include "editor_document_support.h"
#include "test_support.h"
#include "xvfb_support.h"

namespace tonbo {
namespace {

using xvfb::Display;
using xvfb::Program;

long ModifiedNanoseconds(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec;
}

// The top of the window's client area on the screen: the first row where
// the piano's outline starts (white key C below it, black key C# beside it).
int ClientTop(const QImage& screen) {
  for (int y = 0; y + 10 < screen.height() && y < 200; ++y) {
    const bool outline = qGray(screen.pixel(5, y)) < 64 && qGray(screen.pixel(100, y)) < 64;
    const bool whiteBelow = qGray(screen.pixel(5, y + 8)) > 192;
    const bool blackBeside = qGray(screen.pixel(30, y + 8)) < 64;
    if (outline && whiteBelow && blackBeside) return y;
  }
  return -1;
}

class PikolaOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    document = dir.Write("demo.mml", test_support::ReadFile(std::string(TONBO_SOURCE_DIR) + "/examples/demo.mml"));
    original = EditorEntries(document);
    ASSERT_FALSE(original.empty());
  }
  QImage Screen() {
    const std::string png = dir / "screen.png";
    if (!display.Screenshot(png)) return {};
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  }
  // A click at a point of the client area.
  void Click(int x, int y) {
    display.Xdo("mousemove " + std::to_string(x) + " " + std::to_string(top + y) + " click 1");
  }
  void Keys(const std::string& keys) { display.Xdo("key --delay 60 " + keys); }
  // The note counter's text as the window shows it is not readable from
  // outside, so the tests wait for what each action leaves: the clipboard,
  // an open menu, the saved file.
  std::string WaitForClipboard(const std::string& target) {
    std::string text;
    xvfb::WaitFor([&] { return !(text = display.Clipboard(target)).empty(); }, 10);
    return text;
  }

  Display display;
  test_support::TempDir dir;
  std::string document;
  std::vector<std::pair<int, int>> original;
  int top = -1;
};

TEST_F(PikolaOnX, EnterCutPasteAndSaveOverAsMml) {
  Program pikola(display, {PIKOLA_EXE, "demo.mml"}, {}, dir / "");
  const std::string window = display.WaitForWindow("^PIKOLA");
  ASSERT_FALSE(window.empty()) << "no window";
  EXPECT_EQ(display.Title(window), "PIKOLA[demo.mml]");
  // The demo's comment and its octave, which the part does not keep, are
  // told once; Enter closes the notice.
  ASSERT_NO_FATAL_FAILURE(xvfb::AnswerWithEnter(display, "^読み込みのお知らせ$"));
  ASSERT_TRUE(display.Focus(window));

  ASSERT_TRUE(xvfb::WaitFor([&] { return (top = ClientTop(Screen())) >= 0; }, 10)) << "no piano on the screen";
  // The score starts below the tool rows, showing the document's first notes.
  const QImage screen = Screen();
  EXPECT_EQ(screen.pixel(550, top + 85), qRgb(0, 0, 0));              // the play pad's frame
  EXPECT_EQ(screen.pixel(550, top + 110), qRgb(255, 255, 255));       // and its face
  EXPECT_EQ(screen.pixel(400, top + 150 + 40), qRgb(255, 255, 255));  // the score's paper

  // Into the score with the pointer, then the keys: Home, then Z X C on the
  // piano's letters, then a click on its G key (pitch 91).
  display.Xdo("mousemove 300 " + std::to_string(top + 300));
  Keys("Home z x c");
  Click(224 + 4 * 32 + 10, 70);

  // Drag over the four new notes (cells 0..3), cut them, paste them at the
  // end. The X server hands pikola these events in order, so the cut sees
  // the drag's selection however busy the machine is.
  display.Xdo("mousemove 5 " + std::to_string(top + 160) + " mousedown 1");
  display.Xdo("mousemove 60 " + std::to_string(top + 165));
  display.Xdo("mousemove " + std::to_string(4 * 32 + 5) + " " + std::to_string(top + 170) + " mouseup 1");
  Keys("ctrl+x End ctrl+v");

  // The clipboard's MML text holds the four notes.
  const std::string mml = WaitForClipboard("text/plain");
  ASSERT_FALSE(mml.empty()) << "no text on the clipboard";
  const std::string clip = dir.WriteText("clip.mml", mml);
  EXPECT_EQ(EditorEntries(clip), (std::vector<std::pair<int, int>>{{5, 84}, {5, 86}, {5, 88}, {5, 91}})) << mml;

  // Save over the document through the menu: File, its third item.
  const long before = ModifiedNanoseconds(document);
  const std::size_t windows = display.VisibleWindows(pikola.pid()).size();
  Keys("alt+f");
  ASSERT_TRUE(xvfb::WaitFor([&] { return display.VisibleWindows(pikola.pid()).size() > windows; }, 10))
      << "the File menu did not open";
  Keys("Down Down Return");
  // The file would lose its comment: asked first; 保存 is left of the
  // default 別名で保存.
  const std::string question = display.WaitForWindow("^上書き保存$");
  ASSERT_FALSE(question.empty()) << "no question before the save over";
  EXPECT_EQ(ModifiedNanoseconds(document), before);
  ASSERT_TRUE(display.Focus(question));
  Keys("shift+Tab space");
  ASSERT_TRUE(xvfb::WaitFor([&] { return ModifiedNanoseconds(document) != before; }, 10)) << "not saved";
  auto expected = original;
  expected.insert(expected.end(), {{5, 84}, {5, 86}, {5, 88}, {5, 91}});
  // The file is written whole and renamed into place, so once it changed it
  // holds the save.
  EXPECT_EQ(EditorEntries(document), expected);
  EXPECT_EQ(display.Title(window), "PIKOLA[demo.mml]");
  EXPECT_TRUE(pikola.Running());
}

TEST_F(PikolaOnX, WithoutASoundDeviceTheWindowSaysSoOnce) {
  Program pikola(display, {PIKOLA_EXE}, {"SDL_AUDIODRIVER=no-such-driver"}, dir / "");
  const std::string window = display.WaitForWindow("^PIKOLA$");
  ASSERT_FALSE(window.empty()) << "no window";
  ASSERT_NO_FATAL_FAILURE(xvfb::AnswerWithEnter(display, "^音のお知らせ$"));
  EXPECT_TRUE(display.FindWindows("^音のお知らせ$").empty());
  EXPECT_TRUE(pikola.Running());
}

TEST_F(PikolaOnX, AnUnquotedPathWithASpaceOpens) {
  std::filesystem::create_directory(dir / "My Songs");
  dir.Write("My Songs/a b.mml", test_support::ReadFile(document));
  Program pikola(display, {PIKOLA_EXE, "My", "Songs/a", "b.mml"}, {}, dir / "");
  const std::string window = display.WaitForWindow("^PIKOLA");
  ASSERT_FALSE(window.empty());
  EXPECT_TRUE(xvfb::WaitFor([&] { return display.Title(window) == "PIKOLA[a b.mml]"; }, 5)) << display.Title(window);
}

}  // namespace
}  // namespace tonbo
