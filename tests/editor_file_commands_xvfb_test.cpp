// pikola's file commands as a person uses them, on a private X server: the
// real open dialog with a typed path, two exports through their settings
// and save dialogs, the error box of a save that cannot be written, help
// and About. Everything works on temporary copies; the written files are
// read back with tonbo dump.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "editor_document_support.h"
#include "test_support.h"
#include "xvfb_support.h"

namespace tonbo {
namespace {

namespace fs = std::filesystem;
using test_support::Quoted;
using xvfb::Display;
using xvfb::Program;
using xvfb::WaitFor;

// Long enough for a loaded machine; every wait ends as soon as its state holds.
constexpr double kPatience = 30;

// tonbo dump of a file, or null when it cannot be read.
nlohmann::json Dump(const std::string& path, const std::string& options = "") {
  const auto out = xvfb::Shell(std::string(TONBO_EXE) + " dump " + Quoted(path) + " " + options + " 2>/dev/null");
  if (out.status != 0) return nullptr;
  return nlohmann::json::parse(out.text, nullptr, false);
}

// What the editor writes for `document` with the settings dialog's opening
// values and the title typed into it.
nlohmann::json ExpectedExport(const std::string& document, const std::string& title, const std::string& out) {
  const auto r = xvfb::Shell(std::string(TONBO_EXE) + " convert --via-editor --title " + Quoted(title) + " " +
                             Quoted(document) + " " + Quoted(out));
  EXPECT_EQ(r.status, 0) << "tonbo convert " << out;
  return Dump(out);
}

class PikolaFileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "home");
    source = test_support::ReadFile(std::string(TONBO_SOURCE_DIR) + "/examples/two_tracks.mml");
  }

  // Starts pikola, as the unprivileged user when asked, and waits for its
  // window. Its settings (Qt's file dialogs keep some) and its runtime
  // folder are in the temporary home.
  void Start(const std::vector<std::string>& args, bool unprivileged = false) {
    std::vector<std::string> argv;
    const std::string runtime = dir / "home/runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    if (unprivileged && geteuid() == 0) {
      argv = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
      const passwd* nobody = getpwnam("nobody");
      ASSERT_NE(nobody, nullptr);
      ASSERT_EQ(chown(runtime.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    argv.push_back(PIKOLA_EXE);
    argv.insert(argv.end(), args.begin(), args.end());
    pikola = std::make_unique<Program>(
        display, argv,
        std::vector<std::string>{"HOME=" + dir / "home", "XDG_CONFIG_HOME=" + dir / "home/.config",
                                 "XDG_RUNTIME_DIR=" + runtime},
        dir / "");
    window = display.WaitForWindow("^PIKOLA", kPatience);
    ASSERT_FALSE(window.empty()) << "no window";
  }

  // The notice of what opening left out of the part (two_tracks.mml: its
  // second track, its instruments, its comment), closed with Enter.
  void CloseNotice() { ASSERT_NO_FATAL_FAILURE(xvfb::AnswerWithEnter(display, "^読み込みのお知らせ$", kPatience)); }

  bool TitleIs(const std::string& title) {
    return WaitFor([&] { return display.Title(window) == title; }, kPatience);
  }

  // The first mapped window whose title matches `pattern` and is not the
  // main window, once there is one.
  std::string WaitForVisible(const std::string& pattern) {
    std::string found;
    WaitFor(
        [&] {
          for (const std::string& id : display.FindWindows(pattern))
            if (id != window) return !(found = id).empty();
          return false;
        },
        kPatience);
    return found;
  }

  bool WaitUntilGone(const std::string& id) {
    return WaitFor([&] { return !display.IsVisible(id); }, kPatience);
  }

  // Opens a menu with Alt and its letter and chooses the item `downs`
  // below its first.
  void Choose(const std::string& letter, int downs) {
    ASSERT_TRUE(display.Focus(window));
    const std::size_t before = display.VisibleWindows(pikola->pid()).size();
    display.Xdo("key alt+" + letter);
    ASSERT_TRUE(WaitFor([&] { return display.VisibleWindows(pikola->pid()).size() > before; }, kPatience))
        << "the menu did not open";
    std::string keys;
    for (int i = 0; i < downs; ++i) keys += " Down";
    display.Xdo("key --delay 40" + keys + " Return");
  }

  // Types into a dialog, which gets the keyboard first.
  void Type(const std::string& dialog, const std::string& text) {
    ASSERT_TRUE(display.Focus(dialog));
    display.Xdo("type --delay 30 " + Quoted(text));
  }
  void Keys(const std::string& dialog, const std::string& keys) {
    ASSERT_TRUE(display.Focus(dialog));
    display.Xdo("key --delay 40 " + keys);
  }

  // An export through the menu: its settings dialog, where the title is
  // typed, then the save dialog, where a name is typed (and `filterKeys`
  // pressed, from the name box).
  void Export(int downs, const std::string& settingsCaption, const std::string& saveTitle, const std::string& name,
              const std::string& filterKeys = "") {
    ASSERT_NO_FATAL_FAILURE(Choose("f", downs));
    const std::string settings = WaitForVisible(settingsCaption);
    ASSERT_FALSE(settings.empty()) << "no settings dialog " << settingsCaption;
    // The title field has the focus with its text selected.
    ASSERT_NO_FATAL_FAILURE(Type(settings, "Canal Ring"));
    ASSERT_NO_FATAL_FAILURE(Keys(settings, "Return"));
    const std::string save = WaitForVisible(saveTitle);
    ASSERT_FALSE(save.empty()) << "no save dialog";
    EXPECT_FALSE(display.IsVisible(settings));
    ASSERT_NO_FATAL_FAILURE(Keys(save, "ctrl+a"));
    ASSERT_NO_FATAL_FAILURE(Type(save, name));
    if (!filterKeys.empty()) {
      ASSERT_NO_FATAL_FAILURE(Keys(save, filterKeys));
    }
    ASSERT_NO_FATAL_FAILURE(Keys(save, "Return"));
  }

  Display display;
  test_support::TempDir dir;
  test_support::Bytes source;
  std::unique_ptr<Program> pikola;
  std::string window;
};

TEST_F(PikolaFileCommands, OpenWithTheDialogThenExportAsIMelodyAndMozio) {
  const std::string document = dir.Write("docs/two_tracks.mml", source);
  ASSERT_NO_FATAL_FAILURE(Start({}));
  EXPECT_EQ(display.Title(window), "PIKOLA");

  // Open: the dialog starts in the working folder; the path is typed.
  ASSERT_NO_FATAL_FAILURE(Choose("f", 1));
  const std::string open = WaitForVisible("ファイルを開く");
  ASSERT_FALSE(open.empty()) << "no open dialog";
  EXPECT_EQ(display.Title(open), "PIKOLA [ファイルを開く]");
  ASSERT_NO_FATAL_FAILURE(Type(open, document));
  ASSERT_NO_FATAL_FAILURE(Keys(open, "Return"));
  ASSERT_TRUE(TitleIs("PIKOLA[two_tracks.mml]")) << display.Title(window);
  EXPECT_TRUE(WaitUntilGone(open));
  ASSERT_NO_FATAL_FAILURE(CloseNotice());

  // i-melody: the save dialog proposes two_tracks.mld in the document's
  // folder; the name typed gets the dialog's extension.
  ASSERT_NO_FATAL_FAILURE(Export(8, "^MLDファイル設定$", "mldファイルを作成", "ring"));
  const nlohmann::json mld = ExpectedExport(document, "Canal Ring", dir / "expected.mld");
  ASSERT_TRUE(WaitFor([&] { return Dump(dir / "docs/ring.mld") == mld; }, kPatience))
      << Dump(dir / "docs/ring.mld").dump() << "\nexpected " << mld.dump();
  EXPECT_EQ(mld["state"]["Title"], "Canal Ring");
  EXPECT_EQ(mld["tempo"], 108);

  // MOZIO: a bare name in the box; the second file kind, dot-i, gives ".mel".
  ASSERT_NO_FATAL_FAILURE(Export(9, "^MOZIO/ドットiファイル設定$", "mmdファイルを作成", "dot", "Tab Down"));
  const nlohmann::json mel = ExpectedExport(document, "Canal Ring", dir / "expected.mel");
  ASSERT_TRUE(WaitFor([&] { return Dump(dir / "docs/dot.mel") == mel; }, kPatience))
      << Dump(dir / "docs/dot.mel").dump() << "\nexpected " << mel.dump();
  EXPECT_EQ(mel["state"]["Title"], "Canal Ring");

  // The exports leave the document, its title and its file as they were.
  EXPECT_EQ(display.Title(window), "PIKOLA[two_tracks.mml]");
  EXPECT_EQ(test_support::ReadFile(document), source);
  EXPECT_FALSE(fs::exists(dir / "docs/dot.mmd"));
  EXPECT_TRUE(pikola->Running());
}

// A save into a folder the user may not write to: the error box, the old
// file as it was, the document kept; a save elsewhere then works. Run as an
// unprivileged user, since root writes anywhere.
TEST_F(PikolaFileCommands, ASaveThatCannotBeWrittenShowsTheErrorBoxAndKeepsTheOldFile) {
  const std::string document = dir.Write("docs/song.mml", source);
  fs::create_directories(dir / "saved");
  fs::permissions(dir / "", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir / "docs", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir / "saved", fs::perms::all);
  fs::permissions(dir / "home", fs::perms::all);
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "docs")) names.push_back(e.path().filename().string());
    return names;
  };
  ASSERT_NO_FATAL_FAILURE(Start({document}, true));
  ASSERT_TRUE(TitleIs("PIKOLA[song.mml]")) << display.Title(window);
  ASSERT_NO_FATAL_FAILURE(CloseNotice());

  // "MMLで上書き保存" writes over the document without a dialog, after the
  // question what it would lose, answered 保存 (left of the default).
  ASSERT_NO_FATAL_FAILURE(Choose("f", 2));
  const std::string question = WaitForVisible("^上書き保存$");
  ASSERT_FALSE(question.empty()) << "no question";
  ASSERT_NO_FATAL_FAILURE(Keys(question, "shift+Tab space"));
  const std::string error = WaitForVisible("^ERROR$");
  ASSERT_FALSE(error.empty()) << "no error box";
  EXPECT_EQ(test_support::ReadFile(document), source);
  EXPECT_EQ(listing(), std::vector<std::string>{"song.mml"});  // no temporary file left
  EXPECT_EQ(display.Title(window), "PIKOLA[song.mml]");
  ASSERT_NO_FATAL_FAILURE(Keys(error, "Return"));
  ASSERT_TRUE(WaitUntilGone(error));

  // "MMLで新規保存" into a folder that takes it: the part was not lost.
  ASSERT_NO_FATAL_FAILURE(Choose("f", 3));
  const std::string save = WaitForVisible("mmlファイルを作成");
  ASSERT_FALSE(save.empty()) << "no save dialog";
  ASSERT_NO_FATAL_FAILURE(Keys(save, "ctrl+a"));
  ASSERT_NO_FATAL_FAILURE(Type(save, dir / "saved/new.mml"));
  ASSERT_NO_FATAL_FAILURE(Keys(save, "Return"));
  ASSERT_TRUE(TitleIs("PIKOLA[new.mml]")) << display.Title(window);
  const nlohmann::json saved = Dump(dir / "saved/new.mml", "--editor");
  ASSERT_FALSE(saved.is_null());
  EXPECT_EQ(saved["editor"], Dump(document, "--editor")["editor"]);
  EXPECT_TRUE(pikola->Running());
}

// A document that holds more than the part (two_tracks.mml: its bass
// track, its instruments, its comment): told after opening, and asked
// before each save over, answered each way.
TEST_F(PikolaFileCommands, SavingOverATwoTrackFileAsksFirstAndEachAnswerDoesWhatItSays) {
  const std::string document = dir.Write("docs/two_tracks.mml", source);
  auto expected = EditorEntries(document);
  ASSERT_EQ(expected.size(), 26u);
  expected.insert(expected.begin(), {5, 84});
  ASSERT_NO_FATAL_FAILURE(Start({document}));
  ASSERT_TRUE(TitleIs("PIKOLA[two_tracks.mml]"));
  const std::string notice = WaitForVisible("^読み込みのお知らせ$");
  ASSERT_FALSE(notice.empty()) << "no notice";
  display.KeepPicture(notice, "xvfb_open_notice");
  ASSERT_NO_FATAL_FAILURE(Keys(notice, "Return"));
  ASSERT_TRUE(WaitUntilGone(notice));
  ASSERT_NO_FATAL_FAILURE(Keys(window, "z"));
  auto saveOver = [&] {
    Choose("f", 2);
    return WaitForVisible("^上書き保存$");
  };

  // キャンセル (Escape): nothing is written.
  std::string question = saveOver();
  ASSERT_FALSE(question.empty()) << "no question";
  display.KeepPicture(question, "xvfb_save_over_question");
  ASSERT_NO_FATAL_FAILURE(Keys(question, "Escape"));
  ASSERT_TRUE(WaitUntilGone(question));
  EXPECT_EQ(test_support::ReadFile(document), source);

  // 別名で保存 (Enter, the default): the save dialog, here cancelled.
  question = saveOver();
  ASSERT_FALSE(question.empty()) << "no question";
  ASSERT_NO_FATAL_FAILURE(Keys(question, "Return"));
  const std::string save = WaitForVisible("mmlファイルを作成");
  ASSERT_FALSE(save.empty()) << "no save dialog";
  EXPECT_EQ(display.Title(save), "PIKOLA [.mmlファイルを作成]");
  ASSERT_NO_FATAL_FAILURE(Keys(save, "Escape"));
  ASSERT_TRUE(WaitUntilGone(save));
  EXPECT_EQ(test_support::ReadFile(document), source);

  // 保存, left of the default: the part over the file, whose second track
  // is gone as the question said.
  question = saveOver();
  ASSERT_FALSE(question.empty()) << "no question";
  ASSERT_NO_FATAL_FAILURE(Keys(question, "shift+Tab space"));
  ASSERT_TRUE(WaitFor([&] { return EditorEntries(document) == expected; }, kPatience)) << "not saved";
  EXPECT_EQ(Dump(document)["tracks"].size(), 1u);

  // The file now holds the part: the next save over asks nothing.
  ASSERT_NO_FATAL_FAILURE(Keys(window, "z"));
  expected.insert(expected.begin() + 1, {5, 84});
  ASSERT_NO_FATAL_FAILURE(Choose("f", 2));
  ASSERT_TRUE(WaitFor([&] { return EditorEntries(document) == expected; }, kPatience)) << "not saved";
  EXPECT_TRUE(display.FindWindows("^上書き保存$").empty());
  EXPECT_EQ(display.Title(window), "PIKOLA[two_tracks.mml]");
  EXPECT_TRUE(pikola->Running());
}

// A write-protected (0444) document in a folder the user may write to, as
// an unprivileged user: "MMLで上書き保存" does not go round the protection,
// and an export onto a write-protected file is not replaced either.
TEST_F(PikolaFileCommands, AWriteProtectedFileIsNeverReplaced) {
  const std::string text = "'Song'\nT120\n{\n  L4 O7 cdef\n}\n";
  const std::string document = dir.WriteText("docs/song.mml", text);
  const std::string midi = dir.WriteText("docs/song.mid", "OLD");
  const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(document, readOnly);
  fs::permissions(midi, readOnly);
  fs::permissions(dir / "", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir / "docs", fs::perms::all);
  fs::permissions(dir / "home", fs::perms::all);
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "docs")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  ASSERT_NO_FATAL_FAILURE(Start({document}, true));
  ASSERT_TRUE(TitleIs("PIKOLA[song.mml]")) << display.Title(window);
  ASSERT_NO_FATAL_FAILURE(Keys(window, "z"));

  // Saving over: the error box (it names the file and says it is
  // write-protected), the file as it was.
  ASSERT_NO_FATAL_FAILURE(Choose("f", 2));
  const std::string error = WaitForVisible("^ERROR$");
  ASSERT_FALSE(error.empty()) << "no error box";
  display.KeepPicture(error, "xvfb_write_protected_error");
  EXPECT_EQ(test_support::ReadText(document), text);
  EXPECT_EQ(display.Title(window), "PIKOLA[song.mml]");
  ASSERT_NO_FATAL_FAILURE(Keys(error, "Return"));
  ASSERT_TRUE(WaitUntilGone(error));

  // "MIDIファイル作成" onto the write-protected song.mid: the question says
  // it cannot be replaced, and the save dialog comes again.
  ASSERT_NO_FATAL_FAILURE(Choose("f", 4));
  const std::string save = WaitForVisible("midファイルを作成");
  ASSERT_FALSE(save.empty()) << "no save dialog";
  ASSERT_NO_FATAL_FAILURE(Keys(save, "ctrl+a"));
  ASSERT_NO_FATAL_FAILURE(Type(save, "song.mid"));
  ASSERT_NO_FATAL_FAILURE(Keys(save, "Return"));
  const std::string question = WaitForVisible("^上書きの確認$");
  ASSERT_FALSE(question.empty()) << "no question";
  display.KeepPicture(question, "xvfb_write_protected_question");
  ASSERT_NO_FATAL_FAILURE(Keys(question, "Return"));
  ASSERT_TRUE(WaitUntilGone(question));
  const std::string again = WaitForVisible("midファイルを作成");
  ASSERT_FALSE(again.empty()) << "the save dialog did not come again";
  ASSERT_NO_FATAL_FAILURE(Keys(again, "Escape"));
  ASSERT_TRUE(WaitUntilGone(again));
  EXPECT_EQ(test_support::ReadText(midi), "OLD");
  EXPECT_EQ(listing(), (std::vector<std::string>{"song.mid", "song.mml"}));
  EXPECT_TRUE(pikola->Running());
}

TEST_F(PikolaFileCommands, HelpAndAbout) {
  ASSERT_NO_FATAL_FAILURE(Start({dir.Write("docs/two_tracks.mml", source)}));
  ASSERT_TRUE(TitleIs("PIKOLA[two_tracks.mml]"));
  ASSERT_NO_FATAL_FAILURE(CloseNotice());

  ASSERT_NO_FATAL_FAILURE(Choose("h", 0));
  const std::string help = WaitForVisible("^PIKOLA ヘルプ$");
  ASSERT_FALSE(help.empty()) << "no help window";

  ASSERT_NO_FATAL_FAILURE(Choose("h", 1));
  const std::string about = WaitForVisible("^PIKOLA$");
  ASSERT_FALSE(about.empty()) << "no About box";
  ASSERT_NO_FATAL_FAILURE(Keys(about, "Return"));
  EXPECT_TRUE(WaitUntilGone(about));

  // The help command again shows the same window.
  ASSERT_NO_FATAL_FAILURE(Choose("h", 0));
  EXPECT_EQ(WaitForVisible("^PIKOLA ヘルプ$"), help);
  EXPECT_TRUE(pikola->Running());
}

}  // namespace
}  // namespace tonbo
