// Undo and the question before unsaved changes go, as a person meets them:
// pikola on a private X server, notes typed on the real X keyboard, Ctrl+Z
// and Ctrl+Y, a save over from the menu, the saved file read back and shown
// again by a second pikola; the window closed as a window manager closes
// it, and the desktop session ending as its session manager ends it, with
// the question answered from its keyboard.

#include <gtest/gtest.h>

#include <QImage>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "editor_document_support.h"
#include "test_support.h"
#include "xvfb_support.h"
// Last: libICE's header defines macros.
#include "session_manager_support.h"

namespace tonbo {
namespace {

using xvfb::Display;
using xvfb::Program;
using xvfb::WaitFor;

constexpr int kClientHeight = 480;  // the main window's client area at start
constexpr double kPatience = 30;    // every wait ends as soon as its state holds

bool HasInk(const QImage& image, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) return true;
  return false;
}

class UndoOnX : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(display.ok()) << "Xvfb did not start"; }

  // pikola on `document` (in the temporary folder), its window and the top
  // of its client area: without a window manager the window sits at (0, 0)
  // and the client area is its bottom part, below the menu bar.
  void Start(const std::string& document, const std::string& sessionManager = "") {
    std::vector<std::string> env{"HOME=" + dir / ""};
    if (!sessionManager.empty()) env.push_back("SESSION_MANAGER=" + sessionManager);
    pikola = std::make_unique<Program>(display, std::vector<std::string>{PIKOLA_EXE, document}, env, dir / "");
    window = display.WaitForWindow("^PIKOLA\\[" + document + "\\]$", kPatience);
    ASSERT_FALSE(window.empty()) << "no window";
    const std::string geometry = display.Run("xdotool getwindowgeometry --shell " + window).text;
    const std::size_t h = geometry.find("HEIGHT=");
    ASSERT_NE(h, std::string::npos) << geometry;
    top = std::stoi(geometry.substr(h + 7)) - kClientHeight;
    ASSERT_GT(top, 0);
    // The keyboard goes where the pointer is: over the score.
    display.Xdo("mousemove 400 " + std::to_string(top + 300));
    ASSERT_TRUE(display.Focus(window));
  }
  void Stop() {
    pikola.reset();
    window.clear();
  }

  QImage Screen() {
    const std::string png = dir / "screen.png";
    if (!display.Screenshot(png)) return {};
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  }
  // The score's first row on the screen.
  QImage FirstRow() { return Screen().copy(0, top + 150, 640, 48); }
  // The notes the score's first row shows: its cells with ink, left of the
  // first empty one (past the caret's strip at each cell's left edge).
  static int NotesShown(const QImage& row) {
    int n = 0;
    while (n < 20 && HasInk(row, QRect(32 * n + 3, 0, 28, 48))) ++n;
    return n;
  }
  bool Shows(int notes) {
    return WaitFor([&] { return NotesShown(FirstRow()) == notes; }, kPatience);
  }
  void Keys(const std::string& keys) { display.Xdo("key --delay 60 " + keys); }
  // The question, once it shows: a window of pikola's titled "PIKOLA".
  std::string WaitForQuestion() {
    std::string found;
    WaitFor(
        [&] {
          for (const std::string& id : display.FindWindows("^PIKOLA$"))
            if (id != window) return !(found = id).empty();
          return false;
        },
        kPatience);
    return found;
  }

  Display display;
  test_support::TempDir dir;
  std::unique_ptr<Program> pikola;
  std::string window;
  int top = -1;
};

// Four notes typed, two taken back, one put back, saved over: the file holds
// the three notes the screen shows, and a second pikola shows them alike.
TEST_F(UndoOnX, UndoTwiceRedoOnceAndSaveOver) {
  const std::string document = dir.WriteText("tune.mml", "");
  ASSERT_NO_FATAL_FAILURE(Start("tune.mml"));
  Keys("z x c v");
  ASSERT_TRUE(Shows(4)) << NotesShown(FirstRow());
  Keys("ctrl+z ctrl+z");
  ASSERT_TRUE(Shows(2)) << NotesShown(FirstRow());
  Keys("ctrl+y");
  ASSERT_TRUE(Shows(3)) << NotesShown(FirstRow());
  display.KeepPicture(window, "undo_after_redo");

  // Save over from the File menu, its third item.
  Keys("alt+f");
  Keys("Down Down Return");
  const std::vector<std::pair<int, int>> expected{{5, 84}, {5, 86}, {5, 88}};
  ASSERT_TRUE(WaitFor([&] { return EditorEntries(document) == expected; }, kPatience))
      << EditorEntries(document).size() << " notes in the file";
  EXPECT_EQ(display.Title(window), "PIKOLA[tune.mml]");
  Keys("Home");  // the caret where an opened file has it
  ASSERT_TRUE(WaitFor([&] { return !HasInk(FirstRow(), QRect(3 * 32, 0, 2, 48)); }, kPatience));
  const QImage shown = FirstRow();

  // Saved, the part is not modified: the window closes without a question.
  ASSERT_TRUE(display.Close(window));
  ASSERT_TRUE(pikola->WaitForExit(kPatience)) << "pikola did not end";
  Stop();
  ASSERT_NO_FATAL_FAILURE(Start("tune.mml"));
  ASSERT_TRUE(Shows(3));
  EXPECT_EQ(FirstRow(), shown);
}

// A note typed, then the window closed: the question comes, キャンセル (its
// Escape key) keeps the window and the note; closed again and answered 破棄,
// pikola ends and the file stays as it was.
TEST_F(UndoOnX, ClosingWithAnUnsavedNoteAsksAndCancelKeepsTheWindow) {
  const std::string document = dir.WriteText("tune.mml", "");
  ASSERT_NO_FATAL_FAILURE(Start("tune.mml"));
  Keys("z");
  ASSERT_TRUE(Shows(1));

  ASSERT_TRUE(display.Close(window));
  std::string question = WaitForQuestion();
  ASSERT_FALSE(question.empty()) << "no question";
  display.KeepPicture(question, "unsaved_changes_question_on_x");
  ASSERT_TRUE(display.Focus(question));
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return !display.IsVisible(question); }, kPatience));
  EXPECT_TRUE(pikola->Running());
  EXPECT_TRUE(display.IsVisible(window));
  EXPECT_TRUE(Shows(1));

  ASSERT_TRUE(display.Close(window));
  question = WaitForQuestion();
  ASSERT_FALSE(question.empty()) << "no question the second time";
  ASSERT_TRUE(display.Focus(question));
  // The keyboard starts on 保存; the next button is 破棄.
  Keys("Tab space");
  ASSERT_TRUE(pikola->WaitForExit(kPatience)) << "pikola did not end";
  EXPECT_EQ(pikola->exitStatus(), 0);
  EXPECT_EQ(test_support::ReadText(document), "");
}

// The session ends with a note unsaved: pikola asks, and キャンセル calls
// the end off; asked again, 破棄 lets it end, and pikola goes when the
// session tells it to, without asking a second time.
TEST_F(UndoOnX, TheSessionsEndAsksAndCancelCallsItOff) {
  session_test::SessionManager session;
  ASSERT_FALSE(session.address().empty()) << "no session manager";
  const std::string document = dir.WriteText("tune.mml", "");
  ASSERT_NO_FATAL_FAILURE(Start("tune.mml", session.address()));
  ASSERT_TRUE(WaitFor([&] { return session.Heard("registered"); }, kPatience)) << "pikola did not register";
  Keys("z");
  ASSERT_TRUE(Shows(1));

  session.SaveForShutdown();
  std::string question = WaitForQuestion();
  ASSERT_FALSE(question.empty()) << "no question";
  EXPECT_TRUE(session.Heard("interact request"));
  ASSERT_TRUE(display.Focus(question));
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return session.Heard("save done failure"); }, kPatience));
  EXPECT_EQ(session.heard(),
            (std::vector<std::string>{"registered", "interact request", "interact done cancel", "save done failure"}));
  session.ShutdownCancelled();
  EXPECT_TRUE(pikola->Running());
  EXPECT_TRUE(display.IsVisible(window));

  session.SaveForShutdown();
  ASSERT_TRUE(WaitFor([&] { return !display.IsVisible(question); }, kPatience));
  question = WaitForQuestion();
  ASSERT_FALSE(question.empty()) << "no question the second time";
  ASSERT_TRUE(display.Focus(question));
  Keys("Tab space");  // 破棄
  ASSERT_TRUE(WaitFor([&] { return session.Heard("save done"); }, kPatience));
  EXPECT_TRUE(session.Heard("interact done"));
  session.Die();
  ASSERT_TRUE(pikola->WaitForExit(kPatience)) << "pikola did not end";
  EXPECT_EQ(pikola->exitStatus(), 0);
  EXPECT_EQ(test_support::ReadText(document), "");
}

}  // namespace
}  // namespace tonbo
