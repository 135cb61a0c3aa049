// The play list's filling: single paths, ".m3u" play lists, folders and
// the command line, each up to PlayListMax entries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/command_line.h"
#include "player/play_list.h"
#include "player/player_logic.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using test_support::TempDir;
using Paths = std::vector<std::string>;

// Fills a play list in each way it accepts entries and compares the resulting paths, in order,
// with the expected ones. The fixture owns a temporary folder and the converter that decides which
// extensions count; a test writes files first, then builds its own list over that converter with a
// limit and calls one of the filling methods. Entries are full paths, so expected values are
// mostly the strings the writing helpers returned. The last test needs no list: it checks how
// program arguments turn into the text and the quoted flag from which a list is later filled.
class PlayListTest : public ::testing::Test {
 protected:
  // A file whose content does not matter: the list goes by the extension.
  std::string Melody(const std::string& name) { return dir_.WriteText(name, "x"); }
  std::string Folder(const std::string& name) {
    // mkdir makes one level and its result is not looked at, so a parent must be made first: "f"
    // before "f/sub".
    const std::string p = dir_ / name;
    ::mkdir(p.c_str(), 0755);
    return p;
  }

  Converter types_{Program::Player};
  TempDir dir_;
};

// Six paths go in and four entries come out: the play list adds a.mld a second time, the folder
// adds d.MMD despite its upper-case extension, and c.doc and the missing file add nothing.
TEST_F(PlayListTest, AddTakesMelodiesReadsPlayListsScansFoldersAndIgnoresTheRest) {
  const std::string mld = Melody("a.mld");
  const std::string txt = Melody("b.txt");
  const std::string unknown = Melody("c.doc");
  const std::string list = dir_.WriteText("l.m3u", mld + "\n");
  const std::string folder = Folder("f");
  const std::string inFolder = dir_.WriteText("f/d.MMD", "x");
  PlayList p(types_, 20);
  for (const std::string& path : {mld, txt, unknown, list, folder, dir_ / "missing.mld"}) p.Add(path);
  EXPECT_EQ(p.Entries(), (Paths{mld, txt, mld, inFolder}));
}

TEST_F(PlayListTest, TxtFilesCountOnlyWhenTheSettingReadsThem) {
  const std::string txt = Melody("b.txt");
  // With 0 a ".txt" file is no melody; with the converter's initial setting the test above gets
  // b.txt as an entry.
  types_.TxtFileAs = 0;
  PlayList p(types_, 20);
  p.Add(txt);
  EXPECT_EQ(p.Count(), 0);
}

TEST_F(PlayListTest, PlayListFileLines) {
  const std::string a = Melody("a.mml");
  const std::string b = Melody("b.mld");
  struct Case {
    const char* what;
    std::string text;
    Paths entries;
  };
  // Spaces before a path are skipped but a tab is not, so in the third case the line with b names
  // no file and a alone remains. Spaces after a path belong to the name, which is why "a.mml " is
  // not found either.
  const Case cases[] = {
      {"a comment first", "#EXTM3U\n" + a + "\n" + b + "\n", {a, b}},
      {"a missing file is passed over", a + "\n" + dir_ / "gone.mml" + "\n" + b + "\n", {a, b}},
      {"blank lines, CR LF and leading spaces", "\r\n\r\n   " + a + "\r\n\r\n  \t" + b + "\r\n", {a}},
      {"trailing spaces are kept", a + " \n" + b + "\n", {b}},
      {"no line end at the end", a + "\n" + b, {a, b}},
      {"a play list or folder line is no entry", dir_ / "x.m3u" + "\n" + dir_.File("") + "\n" + b, {b}},
      {"the same file twice", a + "\n" + a + "\n", {a, a}},
      {"an unknown type", Melody("d.doc") + "\n" + a, {a}},
  };
  // The same list.m3u is written anew for each case, and a new list is needed too, since reading
  // adds to what is there.
  for (const Case& c : cases) {
    PlayList p(types_, 20);
    p.ReadPlayListFile(dir_.WriteText("list.m3u", c.text));
    EXPECT_EQ(p.Entries(), c.entries) << c.what;
  }
}

TEST_F(PlayListTest, ALineLongerThanAPathIsSkipped) {
  const std::string a = Melody("a.mml");
  // The slash and the extension bring this line to kMaxPathBytes + 5 bytes. The line after it must
  // still be read from its own start, so a is the one entry.
  const std::string tooLong = "/" + std::string(kMaxPathBytes, 'x') + ".mml";
  PlayList p(types_, 20);
  p.ReadPlayListFile(dir_.WriteText("list.m3u", tooLong + "\n" + a + "\n"));
  EXPECT_EQ(p.Entries(), Paths{a});
}

TEST_F(PlayListTest, RelativeLinesAreFoundBesideThePlayList) {
  Folder("songs");
  const std::string inSongs = dir_.WriteText("songs/a.mml", "x");
  Folder("lists");
  const std::string list = dir_.WriteText("lists/l.m3u", "../songs/a.mml\nmissing.mml\n");
  PlayList p(types_, 20);
  p.ReadPlayListFile(list);
  ASSERT_EQ(p.Count(), 1);
  // The entry is the play list's folder joined with the line as written; the ".." stays in the
  // path. Comparing inode numbers then shows that this spelling leads to the file in songs.
  EXPECT_EQ(p.Entry(0), dir_ / "lists/../songs/a.mml");
  struct stat st1 {}, st2 {};
  ASSERT_EQ(::stat(p.Entry(0).c_str(), &st1), 0);
  ASSERT_EQ(::stat(inSongs.c_str(), &st2), 0);
  EXPECT_EQ(st1.st_ino, st2.st_ino);
}

TEST_F(PlayListTest, AnUnreadablePlayListAddsNothing) {
  PlayList p(types_, 20);
  p.ReadPlayListFile(dir_ / "missing.m3u");
  p.ReadPlayListFile(dir_.WriteText("empty.m3u", ""));
  EXPECT_EQ(p.Count(), 0);
}

TEST_F(PlayListTest, AFolderGivesItsMelodiesInNameOrderWithoutSubFolders) {
  // Names sort by byte value: digits, then capitals, then small letters, so "10.mml" precedes
  // "9.mml" and "B.mml" precedes "a.mmd". The files are written in another order so that the order
  // of creation cannot pass for sorting.
  const std::string folder = Folder("f");
  for (const char* name : {"b.mld", "B.mml", "a.mmd", "c.doc", "z.MID", "10.mml", "9.mml"})
    dir_.WriteText(std::string("f/") + name, "x");
  Folder("f/sub");
  dir_.WriteText("f/sub/inner.mml", "x");
  // A folder with a melody's extension must not become an entry.
  Folder("f/dir.mml");
  PlayList p(types_, 20);
  p.ScanFolder(folder);
  Paths names;
  // Cuts the folder and the slash after it, leaving the bare name.
  for (const std::string& e : p.Entries()) names.push_back(e.substr(folder.size() + 1));
  EXPECT_EQ(names, (Paths{"10.mml", "9.mml", "B.mml", "a.mmd", "b.mld", "z.MID"}));
}

TEST_F(PlayListTest, AFolderFillsOnlyTheRoomLeftWithItsFirstNames) {
  const std::string folder = Folder("f");
  // Written from e down to a: with room for two after the first entry, a and b must be picked by
  // name, so sorting has to come before the cut at the limit.
  for (const char* name : {"e.mml", "d.mml", "c.mml", "b.mml", "a.mml"}) dir_.WriteText(std::string("f/") + name, "x");
  const std::string first = Melody("first.mld");
  PlayList p(types_, 3);
  p.Add(first);
  // The closing slash must not be doubled in the entries; the expected paths hold a single one.
  p.ScanFolder(folder + "/");
  EXPECT_EQ(p.Entries(), (Paths{first, folder + "/a.mml", folder + "/b.mml"}));
  p.ScanFolder(folder);
  EXPECT_EQ(p.Count(), 3);
}

TEST_F(PlayListTest, NothingIsAddedToAFullList) {
  const std::string a = Melody("a.mml");
  PlayList p(types_, 2);
  p.Add(a);
  // One of two places is taken, so just the first of the three lines fits. Add and Append are then
  // tried on the full list, as each has to respect the limit by itself.
  p.ReadPlayListFile(dir_.WriteText("l.m3u", a + "\n" + a + "\n" + a + "\n"));
  EXPECT_EQ(p.Count(), 2);
  p.Add(a);
  p.Append(a);
  EXPECT_EQ(p.Count(), 2);
}

TEST_F(PlayListTest, CommandLineCandidates) {
  const std::string a = Melody("a.mld");
  const std::string b = Melody("b.mld");
  const std::string spaced = Melody("my song.mml");
  const std::string folder = Folder("f");
  const std::string inFolder = dir_.WriteText("f/x.mml", "x");
  const std::string list = dir_.WriteText("l.m3u", b + "\n");
  const std::string unknown = Melody("c.doc");
  struct Case {
    const char* what;
    std::string line;
    Paths entries;
  };
  // A path may hold spaces, so a candidate reaches on past a space until it names something
  // usable: "my" fails, "my song.mml" is taken. The start moves on only after a path is taken;
  // behind a missing or unknown file the candidates keep beginning with that file, and the good
  // path after it is not reached.
  const Case cases[] = {
      {"two files", a + " " + b, {a, b}},
      {"a path with a space, unquoted", spaced + " " + a, {spaced, a}},
      {"a folder and a play list", folder + " " + list, {inFolder, b}},
      {"a missing file keeps the start", dir_ / "missing.mld" + " " + a, {}},
      {"an unknown type keeps the start", unknown + " " + a, {}},
      {"the empty line", "", {}},
  };
  for (const Case& c : cases) {
    PlayList p(types_, 20);
    p.AddCommandLine(c.line);
    EXPECT_EQ(p.Entries(), c.entries) << c.what;
  }
}

TEST_F(PlayListTest, TheCommandLineStopsWhenTheListIsFull) {
  const std::string a = Melody("a.mld");
  PlayList p(types_, 2);
  p.AddCommandLine(a + " " + a + " " + a);
  EXPECT_EQ(p.Count(), 2);
}

TEST_F(PlayListTest, AQuotedPathIsEntryZeroWhenItExists) {
  const std::string unknown = Melody("c.doc");
  const std::string a = Melody("a.mld");
  const std::string list = dir_.WriteText("l.m3u", a + "\n" + a + "\n");
  struct Case {
    const char* what;
    std::string path;
    Paths entries;
  };
  // Unlike Add, a quoted path is not judged by its extension: c.doc becomes an entry because it
  // exists. A play list is still replaced by its lines.
  const Case cases[] = {
      {"a melody", a, {a}},
      {"any existing file, whatever its type", unknown, {unknown}},
      {"a missing file", dir_ / "missing.mld", {}},
      {"a play list is read", list, {a, a}},
  };
  for (const Case& c : cases) {
    PlayList p(types_, 20);
    p.AddQuotedPath(c.path);
    EXPECT_EQ(p.Entries(), c.entries) << c.what;
  }
}

TEST_F(PlayListTest, HowTheArgumentsBecomeTheCommandLine) {
  const std::string a = Melody("a.mld");
  const std::string folder = Folder("f");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool quoted;
    std::string text;
  };
  // The quoted flag is set for a single argument that is an existing file. A folder, a missing
  // path or several arguments give plain text, joined with spaces and without the program's name.
  const Case cases[] = {
      {"one existing file is taken whole", {"rinka", a}, true, a},
      {"one folder is cut", {"rinka", folder}, false, folder},
      {"one missing path is cut", {"rinka", "x y"}, false, "x y"},
      {"two arguments are joined", {"rinka", a, a}, false, a + " " + a},
      {"none", {"rinka"}, false, ""},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    // The pointers lead into c.args, which outlives the call. No null pointer closes the array, so
    // the count passed along is its only bound.
    for (const std::string& s : c.args) argv.push_back(const_cast<char*>(s.c_str()));
    const PlayerCommandLine line = CommandLineFromArguments(int(argv.size()), argv.data());
    EXPECT_EQ(line.quoted, c.quoted) << c.what;
    EXPECT_EQ(line.text, c.text) << c.what;
  }
}

}  // namespace
}  // namespace tonbo
