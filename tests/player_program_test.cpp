// rinka whole, on a private X server with SDL's dummy audio driver: melodies
// from the command line play one after another and the program ends after
// the last, or starts over with repeat on; a folder plays in name order;
// keys, clicks and the small view; the temporary MIDI file is gone after
// the program ends by itself and after SIGTERM. Each argument is one path;
// a FIFO anywhere never freezes the window; an entry that cannot be played
// is passed over; a Ctrl let go in another window is not held; the time
// display fits; --help and --version answer without a window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/smf_reader.h"
#include "formats/mld_whole.h"
#include "tests/mld_fixtures.h"
#include "tests/path_fixtures.h"
#include "tests/test_support.h"
#include "tests/xvfb_support.h"

namespace tonbo {
namespace {

using test_support::TempDir;
using xvfb::Display;
using xvfb::Program;
using xvfb::Shell;
using xvfb::Trimmed;
using xvfb::WaitFor;

// Short melodies: a quarter note at 120 is 500 ms.
constexpr const char* kShort = "T120 O5 C4\n";

class RinkaProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.ok()) GTEST_SKIP() << "no Xvfb";
    std::filesystem::create_directories(dir_ / "tmp");
    std::filesystem::create_directories(dir_ / "config/tonbo");
    std::filesystem::create_directories(dir_ / "home");
    std::filesystem::create_directories(dir_ / "runtime");
    std::filesystem::permissions(dir_ / "runtime", std::filesystem::perms::owner_all);
  }

  // Settings in the config folder the program is given.
  void Settings(const std::string& lines) { dir_.WriteText("config/tonbo/tonbo.ini", "[section]\n" + lines); }

  // A melody of another format, converted by tonbo.
  std::string Converted(const std::string& mml, const std::string& out) {
    const std::string in = dir_.WriteText(out + ".mml", mml);
    EXPECT_EQ(Shell(std::string(TONBO_EXE) + " convert '" + in + "' '" + (dir_ / out) + "' 2>&1").status, 0);
    std::filesystem::remove(in);
    return dir_ / out;
  }

  // The program in the test's folder; what it says on standard error is
  // added to err.txt there.
  std::unique_ptr<Program> Start(std::vector<std::string> args, const std::string& exe = RINKA_EXE) {
    args.insert(args.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>>err.txt", exe});
    return std::make_unique<Program>(
        display_, args,
        std::vector<std::string>{"TMPDIR=" + (dir_ / "tmp"), "XDG_CONFIG_HOME=" + (dir_ / "config"),
                                 "HOME=" + (dir_ / "home"), "XDG_RUNTIME_DIR=" + (dir_ / "runtime")},
        dir_.File(""));
  }
  std::string Said() { return test_support::ReadText(dir_ / "err.txt"); }

  // The main window: the one mapped window whose title ends in RINKA.
  std::string Window(double seconds = 10) { return display_.WaitForWindow("RINKA$", seconds); }

  // The titles the window shows, each once in the order seen, until the
  // program ends, `count` titles are seen, or `seconds` pass.
  std::vector<std::string> Titles(Program& p, const std::string& window, std::size_t count, double seconds) {
    std::vector<std::string> seen;
    WaitFor(
        [&] {
          const std::string t = display_.Title(window);
          if (!t.empty() && (seen.empty() || seen.back() != t)) seen.push_back(t);
          return seen.size() >= count || !p.Running();
        },
        seconds);
    return seen;
  }

  bool TempFolderEmpty() { return std::filesystem::is_empty(dir_ / "tmp"); }

  // Where the client area starts in the window, below the menu bar.
  int ClientTop(const std::string& window) { return display_.GeometryOf(window).height - 28; }

  // The open button clicked, and `path` typed into the dialog it opens.
  bool ChooseInOpenDialog(const std::string& window, const std::string& path) {
    display_.Xdo("mousemove 359 " + std::to_string(ClientTop(window) + 12) + " click 1");
    std::string dialog;
    WaitFor([&] { return !(dialog = display_.FindWindow("^RINKA \\[ファイルを開く\\]$")).empty(); }, 10);
    if (dialog.empty()) return false;
    display_.Xdo("windowfocus --sync " + dialog);
    display_.Xdo("type --delay 5 '" + path + "'");
    display_.Xdo("key Return");
    return true;
  }

  Display display_;
  TempDir dir_;
};

TEST_F(RinkaProgramTest, TwoMelodiesPlayOneAfterTheOtherAndTheProgramEnds) {
  const std::string a = dir_.WriteText("a.mml", kShort);
  const std::string b = Converted("T120 O5 E4\n", "b.mld");
  auto p = Start({"a.mml", "b.mld"});
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  // The temporary MIDI file exists while the program runs.
  EXPECT_FALSE(TempFolderEmpty());
  const std::vector<std::string> titles = Titles(*p, w, 3, 20);
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles[0], "[a.mml] RINKA");
  EXPECT_EQ(titles[1], "[b.mld] RINKA");
  EXPECT_TRUE(p->WaitForExit(20));
  EXPECT_EQ(p->exitStatus(), 0);
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(RinkaProgramTest, WithRepeatOnItStartsOverUntilStopped) {
  dir_.WriteText("a.mml", kShort);
  dir_.WriteText("b.mml", "T120 O5 E4\n");
  Settings("loop=1\n");
  auto p = Start({"a.mml", "b.mml"});
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  const std::vector<std::string> titles = Titles(*p, w, 4, 20);
  EXPECT_EQ(titles, (std::vector<std::string>{"[a.mml] RINKA", "[b.mml] RINKA", "[a.mml] RINKA", "[b.mml] RINKA"}));
  EXPECT_TRUE(p->Running());
  p->Signal(SIGTERM);
  EXPECT_TRUE(p->WaitForExit(10));
  EXPECT_EQ(p->exitStatus(), 128 + SIGTERM);
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(RinkaProgramTest, AFolderPlaysInNameOrder) {
  std::filesystem::create_directories(dir_ / "songs/sub");
  dir_.WriteText("songs/b.mml", kShort);
  dir_.WriteText("songs/a.mml", kShort);
  dir_.WriteText("songs/c.mml", kShort);
  dir_.WriteText("songs/notes.doc", "x");
  dir_.WriteText("songs/sub/0.mml", kShort);
  auto p = Start({"songs"});
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(Titles(*p, w, 4, 20), (std::vector<std::string>{"[a.mml] RINKA", "[b.mml] RINKA", "[c.mml] RINKA"}));
  EXPECT_TRUE(p->WaitForExit(10));
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(RinkaProgramTest, SettingsBesideTheProgramComeFirst) {
  // A copy of the program with its own tonbo.ini, and other settings in the config folder.
  std::filesystem::create_directories(dir_ / "bin");
  std::filesystem::copy_file(RINKA_EXE, dir_ / "bin/rinka");
  dir_.WriteText("bin/tonbo.ini", "[section]\nautooff=0\n");
  Settings("autooff=1\n");
  dir_.WriteText("a.mml", kShort);
  auto p = Start({"a.mml"}, dir_ / "bin/rinka");
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  // Played once and kept open.
  EXPECT_FALSE(p->WaitForExit(3));
  EXPECT_EQ(display_.Title(w), "[a.mml] RINKA");
}

TEST_F(RinkaProgramTest, KeysClicksAndTheSmallView) {
  dir_.WriteText("long.mml", "T60 O5 C1 D1 E1 F1\n");  // 16 s
  Settings("autoplay=0\n");
  auto p = Start({"long.mml"});
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  const auto size = [&] {
    const xvfb::Geometry g = display_.GeometryOf(w);
    return std::make_pair(g.width, g.height);
  };
  const auto full = size();
  EXPECT_EQ(full.first, 432);
  // The counter shows once playing: Space plays, Space pauses, "." stops.
  const auto timeText = [&] {
    const std::string png = dir_ / "shot.png";
    display_.Screenshot(png);
    // Dark blue text on the display's green.
    const std::string dark = display_
                                 .Run("convert '" + png + "' -crop 99x19+242+" + std::to_string(full.second - 28 + 2) +
                                      " -format %c histogram:info:- | grep -c '#000040'")
                                 .text;
    return Trimmed(dark) != "0";
  };
  display_.Xdo("windowfocus --sync " + w);
  display_.Xdo("key space");
  EXPECT_TRUE(WaitFor(timeText, 5));
  display_.Xdo("key period");
  EXPECT_TRUE(WaitFor([&] { return !timeText(); }, 5));
  // A click on play, then the small view by a double-click on the background.
  const int top = full.second - 28;
  display_.Xdo("mousemove 17 " + std::to_string(top + 12) + " click 1");
  EXPECT_TRUE(WaitFor(timeText, 5));
  display_.Xdo("mousemove 82 " + std::to_string(top + 12) + " click --repeat 2 --delay 60 1");
  EXPECT_TRUE(WaitFor([&] { return size() == std::make_pair(270, 28); }, 5));
  display_.Xdo("mousemove 82 12 click --repeat 2 --delay 60 1");
  EXPECT_TRUE(WaitFor([&] { return size() == full; }, 5));
  EXPECT_TRUE(p->Running());
}

TEST_F(RinkaProgramTest, AnEmptyCommandLineWaitsAndEachSignalRemovesTheFile) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    auto p = Start({});
    const std::string w = Window();
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(display_.Title(w), "RINKA");
    EXPECT_FALSE(TempFolderEmpty());
    EXPECT_FALSE(p->WaitForExit(0.5));
    p->Signal(sig);
    EXPECT_TRUE(p->WaitForExit(10));
    EXPECT_EQ(p->exitStatus(), 128 + sig);
    EXPECT_TRUE(TempFolderEmpty());
  }
}

TEST_F(RinkaProgramTest, CtrlVPlaysTheClipboardsText) {
  Settings("txtfileas=2\n");  // the clipboard's text is MML
  auto p = Start({});
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  const std::string text = dir_.WriteText("clip.mml", "'Clip'\nT120 O5 C4 E4\n");
  // xclip stays behind to hand the text over; it leaves the pipe of the shell.
  ASSERT_EQ(display_.Run("xclip -selection clipboard -i '" + text + "' >/dev/null 2>&1").status, 0);
  display_.Xdo("windowfocus --sync " + w);
  display_.Xdo("key ctrl+v");
  EXPECT_TRUE(WaitFor([&] { return display_.Title(w) == "[clip.txt] RINKA"; }, 5)) << display_.Title(w);
}

TEST_F(RinkaProgramTest, TheOpenButtonAsksForAFile) {
  const std::string song = dir_.WriteText("song.mml", kShort);
  Settings("autoplay=0\n");
  auto p = Start({});
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  ASSERT_TRUE(ChooseInOpenDialog(w, song));
  EXPECT_TRUE(WaitFor([&] { return display_.Title(w) == "[song.mml] RINKA"; }, 10)) << display_.Title(w);
}

TEST_F(RinkaProgramTest, EachArgumentIsOnePath) {
  const std::string one = dir_.WriteText("one.mml", kShort);
  const std::string two = dir_.WriteText("two.mml", kShort);
  dir_.WriteText("README.md", "# notes\n");
  std::filesystem::create_directories(dir_ / "Pre");
  std::filesystem::create_directories(dir_ / "Pre fix");
  dir_.WriteText("Pre/other.mml", kShort);
  dir_.WriteText("Pre fix/song.mml", kShort);
  dir_.WriteText("my song.mml", kShort);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> titles;
    std::string said;
  } cases[] = {
      {{"one.mml", "gone.mml", "two.mml"},
       {"[one.mml] RINKA", "[two.mml] RINKA"},
       "rinka: gone.mml: no such file or folder, passed over\n"},
      {{"README.md", "one.mml", "two.mml"},
       {"[one.mml] RINKA", "[two.mml] RINKA"},
       "rinka: README.md: not a melody file, passed over\n"},
      {{"Pre fix/song.mml", "one.mml"}, {"[song.mml] RINKA", "[one.mml] RINKA"}, ""},
      {{"my", "song.mml", "two.mml"}, {"[my song.mml] RINKA", "[two.mml] RINKA"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test_support::Joined(c.args));
    std::filesystem::remove(dir_ / "err.txt");
    auto p = Start(c.args);
    const std::string w = Window();
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(Titles(*p, w, 3, 20), c.titles);
    EXPECT_TRUE(p->WaitForExit(10));
    EXPECT_EQ(p->exitStatus(), 0);
    EXPECT_EQ(Said(), c.said);
  }
}

TEST_F(RinkaProgramTest, AFifoAnywhereNeverFreezesTheWindow) {
  const std::string fifo = test_support::MakeFifo(dir_ / "pipe.mld");
  ASSERT_FALSE(fifo.empty());
  std::filesystem::create_directories(dir_ / "songs");
  ASSERT_FALSE(test_support::MakeFifo(dir_ / "songs/0.mld").empty());
  dir_.WriteText("songs/a.mml", kShort);
  dir_.WriteText("list.m3u", "pipe.mld\nb.mml\n");
  dir_.WriteText("b.mml", kShort);
  auto p = Start({"pipe.mld", "songs", "list.m3u"});
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(Titles(*p, w, 3, 20), (std::vector<std::string>{"[a.mml] RINKA", "[b.mml] RINKA"}));
  EXPECT_TRUE(p->WaitForExit(10));
  EXPECT_EQ(Said(), "rinka: pipe.mld: not a melody file, passed over\n");

  // Picked in the open dialog: passed over, and the window answers at once.
  Settings("autoplay=0\n");
  auto q = Start({"b.mml"});
  const std::string v = Window();
  ASSERT_FALSE(v.empty());
  ASSERT_TRUE(ChooseInOpenDialog(v, fifo));
  EXPECT_TRUE(WaitFor([&] { return display_.Title(v) == "RINKA"; }, 10)) << display_.Title(v);
  // Still answering: the small view comes on a double-click.
  display_.Xdo("mousemove 82 " + std::to_string(ClientTop(v) + 12) + " click --repeat 2 --delay 60 1");
  EXPECT_TRUE(WaitFor([&] { return display_.GeometryOf(v).width == 270; }, 5));
}

TEST_F(RinkaProgramTest, ABadEntryBetweenTwoGoodOnesIsPassedOver) {
  dir_.WriteText("a.mml", kShort);
  dir_.WriteText("bad.mid", "this is no MIDI file");
  dir_.WriteText("b.mml", "T120 O5 C1 D2\n");  // 3 s, longer than the notice
  auto p = Start({"a.mml", "bad.mid", "b.mml"});
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(
      Titles(*p, w, 4, 20),
      (std::vector<std::string>{"[a.mml] RINKA", "[bad.mid] MIDI ファイルとして読めません - RINKA", "[b.mml] RINKA"}));
  EXPECT_TRUE(p->WaitForExit(10));
  EXPECT_EQ(p->exitStatus(), 0);
  EXPECT_EQ(Said(), "rinka: bad.mid: not a Standard MIDI File, passed over\n");
  // No box was shown on the way.
  EXPECT_TRUE(display_.FindWindow("^ERROR$").empty());
}

// The processor time a process has used, in seconds.
double CpuSeconds(pid_t pid) {
  const std::string stat = test_support::ReadText("/proc/" + std::to_string(pid) + "/stat");
  std::size_t at = stat.rfind(')');
  std::vector<std::string> fields;
  while (at != std::string::npos && fields.size() < 14) {
    const std::size_t next = stat.find(' ', at + 1);
    fields.push_back(stat.substr(at + 1, next == std::string::npos ? next : next - at - 1));
    at = next;
  }
  if (fields.size() < 14) return -1;
  return (std::stod(fields[12]) + std::stod(fields[13])) / double(sysconf(_SC_CLK_TCK));
}

TEST_F(RinkaProgramTest, NothingPlayableWithRepeatOnStopsAndSaysWhy) {
  dir_.WriteText("bad.mid", "this is no MIDI file");
  dir_.WriteText("silent.mml", "T120\n");
  Settings("loop=1\n");
  auto p = Start({"bad.mid", "silent.mml"});
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  EXPECT_TRUE(WaitFor([&] { return display_.Title(w) == "再生できる曲がありません - RINKA"; }, 10))
      << display_.Title(w);
  // Open, and idle: no melody loaded again and again.
  const double before = CpuSeconds(p->pid());
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double used = CpuSeconds(p->pid()) - before;
  EXPECT_TRUE(p->Running());
  EXPECT_LT(used, 0.2) << "seconds of processor time in 2 s";
  EXPECT_EQ(display_.Title(w), "再生できる曲がありません - RINKA");
  EXPECT_EQ(Said(),
            "rinka: bad.mid: not a Standard MIDI File, passed over\n"
            "rinka: silent.mml: the melody has no length, passed over\n"
            "rinka: nothing in the list can be played\n");
}

TEST_F(RinkaProgramTest, CtrlLetGoInAnotherWindowIsNotHeld) {
  dir_.WriteText("a.mml", kShort);
  dir_.WriteText("b.mml", kShort);
  dir_.WriteText("c.mml", kShort);
  Settings("autoplay=0\n");
  auto p = Start({"a.mml", "b.mml", "c.mml"});
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  ASSERT_EQ(display_.Title(w), "[a.mml] RINKA");
  // Another program's window.
  xvfb::Program other(display_, {PIKOLA_EXE}, {"HOME=" + (dir_ / "home"), "XDG_RUNTIME_DIR=" + (dir_ / "runtime")});
  const std::string editor = display_.WaitForWindow("^PIKOLA$");
  ASSERT_FALSE(editor.empty());
  ASSERT_TRUE(display_.Focus(w));
  display_.Xdo("keydown ctrl");
  ASSERT_TRUE(display_.Focus(editor));
  display_.Xdo("keyup ctrl");
  ASSERT_TRUE(display_.Focus(w));
  display_.Xdo("key n");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(display_.Title(w), "[a.mml] RINKA");
  // Ctrl held here still counts.
  display_.Xdo("key ctrl+n");
  EXPECT_TRUE(WaitFor([&] { return display_.Title(w) == "[b.mml] RINKA"; }, 5)) << display_.Title(w);
}

TEST_F(RinkaProgramTest, TheTimeDisplayIsNeverCutOff) {
  std::string notes = "T30 O5";
  for (int i = 0; i < 490; ++i) notes += " C1";
  dir_.WriteText("long.mml", notes + "\n");  // 8 s a note: 1:05:20
  auto p = Start({"long.mml"});
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  const int top = ClientTop(w);
  const std::string png = dir_ / "time.png";
  // The counter's ink, dark blue smoothed into the display's green: where
  // it starts and ends in the display.
  const auto inkColumns = [&] {
    display_.WindowPicture(w, png);
    const QImage image(QString::fromStdString(png));
    int first = -1, last = -1;
    // Not yet painted: no display's green above the text.
    if (image.pixelColor(290, top + 2) != QColor(192, 224, 192)) return std::make_pair(first, last);
    for (int x = 242; x < 341; ++x)
      for (int y = top + 2; y < top + 21; ++y)
        if (image.pixelColor(x, y).green() < 160) {
          if (first < 0) first = x;
          last = x;
        }
    return std::make_pair(first, last);
  };
  std::pair<int, int> ink;
  ASSERT_TRUE(WaitFor([&] { return (ink = inkColumns()).first >= 0; }, 10)) << "playing, the counter shows";
  // The thumb dragged near the end of the bar: past an hour, the longest counter.
  display_.Xdo("mousemove 106 " + std::to_string(top + 12) + " mousedown 1");
  display_.Xdo("mousemove 160 " + std::to_string(top + 12));
  display_.Xdo("mousemove 197 " + std::to_string(top + 12) + " mouseup 1");
  // Wider than "0:00 / 1:05:20": the hours of the position show.
  EXPECT_TRUE(WaitFor([&] { return (ink = inkColumns()).first >= 0 && ink.second - ink.first > 90; }, 10))
      << ink.first << ".." << ink.second;
  // Whole: the ink begins inside the display and ends before its right edge.
  EXPECT_GT(ink.first, 242);
  EXPECT_LT(ink.second, 339);
  if (const char* keep = std::getenv("RINKA_TEST_PICTURE"))
    std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
  EXPECT_TRUE(p->Running());
}

TEST(RinkaProgram, HelpAndVersionAnswerWithoutAWindow) {
  for (const char* exe : {RINKA_EXE, PIKOLA_EXE}) {
    const std::string name = std::filesystem::path(exe).filename();
    // No display at all: a window could not even be tried.
    const xvfb::Output help = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 '" +
                                    std::string(exe) + "' --help");
    EXPECT_EQ(help.status, 0) << name;
    EXPECT_EQ(help.text.rfind("Usage: " + name + " ", 0), 0u) << help.text;
    const xvfb::Output version = Shell("env -u DISPLAY -u QT_QPA_PLATFORM timeout 10 '" + std::string(exe) +
                                       "' --version");
    EXPECT_EQ(version.status, 0) << name;
    EXPECT_EQ(version.text, name + " " + TONBO_VERSION + "\n");
  }
}

TEST_F(RinkaProgramTest, AnIMelodyFilePlaysWholeEveryChannelAndChord) {
  using namespace mld_test;
  // Two tracks: a chord on channel 0 and a note on channel 2 in the first,
  // a note on channel 1 of the second.
  const Bytes song = MldFile(
      2, {},
      {Cat({Meta(0, 0xC3, 120), NoteEv(0, 0, 12, 96), NoteEv(0, 0, 16, 96), NoteEv(0, 2, 19, 48), EndEv(96)}),
       Cat({NoteEv(48, 1, 24, 48), EndEv(48)})});
  dir_.Write("multi.mld", song);
  Settings("autooff=0\n");
  auto p = Start({"multi.mld"});
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  EXPECT_TRUE(WaitFor([&] { return display_.Title(w) == "[multi.mld] RINKA"; }, 10)) << display_.Title(w);
  // The temporary file holds the whole reading at the written settings.
  std::vector<std::filesystem::path> temp;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "tmp")) temp.push_back(e.path());
  ASSERT_EQ(temp.size(), 1u);
  const Bytes midi = test_support::ReadFile(temp[0].string());
  WholeMidi whole;
  ReadMldWhole(song, whole);
  EXPECT_EQ(midi, whole.midi);
  SmfFile smf;
  ASSERT_EQ(ReadSmf(midi, smf), "");
  std::vector<std::pair<int, int>> notes;  // channel, key
  for (const SmfEvent& e : smf.events)
    if (e.IsNoteOn()) notes.push_back({e.channel(), e.data1});
  EXPECT_EQ(notes, (std::vector<std::pair<int, int>>{{0, 57}, {0, 61}, {2, 64}, {5, 69}}));
  p->Signal(SIGTERM);
  EXPECT_TRUE(p->WaitForExit(10));
}

}  // namespace
}  // namespace tonbo
