// The play list's filling: single paths, ".m3u" play lists, folders and
// the command line, each up to PlayListMax entries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "player/play_list.h"
#include "player/player_logic.h"
#include "tests/path_fixtures.h"
#include "tests/test_support.h"

using namespace tonbo::rinka;

namespace tonbo {
namespace {

using test_support::TempDir;
using Paths = std::vector<std::string>;

// Each test gets a fresh fixture object from the framework, so the files in dir_ and any changed
// setting in types_ end with that test. The pattern is the same throughout: write real files,
// build a PlayList from types_ and a limit, fill it by one of its entry points, then compare
// Entries() with the expected paths in order.
class PlayListTest : public ::testing::Test {
 protected:
  // A file whose content does not matter: the list goes by the extension.
  std::string Melody(const std::string& name) { return dir_.WriteText(name, "x"); }
  // Makes a single level, so "f" has to exist before "f/sub". The returned path has no slash at
  // its end, which tests rely on when they append "/a.mml" or cut the folder off an entry.
  std::string Folder(const std::string& name) {
    const std::string p = dir_ / name;
    ::mkdir(p.c_str(), 0755);
    return p;
  }

  Converter types_{Program::Player};
  TempDir dir_;
};

TEST_F(PlayListTest, AddTakesMelodiesReadsPlayListsScansFoldersAndIgnoresTheRest) {
  const std::string mld = Melody("a.mld");
  const std::string txt = Melody("b.txt");
  const std::string unknown = Melody("c.doc");
  const std::string list = dir_.WriteText("l.m3u", mld + "\n");
  const std::string folder = Folder("f");
  const std::string inFolder = dir_.WriteText("f/d.MMD", "x");
  PlayList p(types_, 20);
  for (const std::string& path : {mld, txt, unknown, list, folder, dir_ / "missing.mld"}) p.Add(path);
  // mld stands twice because l.m3u names it again: duplicates are kept, and a play list's entries
  // go in where the list was added. "d.MMD" shows that the case of the extension does not matter.
  EXPECT_EQ(p.Entries(), (Paths{mld, txt, mld, inFolder}));
  EXPECT_EQ(p.TakePassedOver(), Paths{unknown});  // to be said; a missing path is not
}

TEST_F(PlayListTest, TxtFilesCountOnlyWhenTheSettingReadsThem) {
  const std::string txt = Melody("b.txt");
  // The test before takes a ".txt" with the setting left alone; zero turns that off. It is set
  // before the list is built.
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
  // Leading blanks and trailing blanks differ. Spaces before a path are dropped, but a tab is not,
  // so "  \t" plus b names no file and only a is left. A space after a path stays part of the
  // name, so "a.mml " is not found.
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
  for (const Case& c : cases) {
    PlayList p(types_, 20);
    p.ReadPlayListFile(dir_.WriteText("list.m3u", c.text));
    EXPECT_EQ(p.Entries(), c.entries) << c.what;
  }
}

TEST_F(PlayListTest, ALineLongerThanAPathIsSkipped) {
  const std::string a = Melody("a.mml");
  // The line is kMaxPathBytes + 5 bytes long: the slash, the x's and ".mml". The short line after
  // it must still be read, so the whole long line has to be dropped and no tail of it taken for a
  // line of its own.
  const std::string tooLong = "/" + std::string(kMaxPathBytes, 'x') + ".mml";
  PlayList p(types_, 20);
  p.ReadPlayListFile(dir_.WriteText("list.m3u", tooLong + "\n" + a + "\n"));
  EXPECT_EQ(p.Entries(), Paths{a});
}

TEST_F(PlayListTest, RelativeLinesAreFoundBesideThePlayList) {
  Folder("songs");
  const std::string inSongs = dir_.WriteText("songs/a.mml", "x");
  Folder("lists");
  // Relative lines start from the folder of the play list, not from the working directory.
  const std::string list = dir_.WriteText("lists/l.m3u", "../songs/a.mml\nmissing.mml\n");
  PlayList p(types_, 20);
  p.ReadPlayListFile(list);
  ASSERT_EQ(p.Count(), 1);
  // The entry is the folder and the line joined, with ".." left in. As text it differs from
  // inSongs, so the inode numbers below show that both name the same file.
  EXPECT_EQ(p.Entry(0), dir_ / "lists/../songs/a.mml");
  struct stat st1 {
  }, st2{};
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
  const std::string folder = Folder("f");
  for (const char* name : {"b.mld", "B.mml", "a.mmd", "c.doc", "z.MID", "10.mml", "9.mml"})
    dir_.WriteText(std::string("f/") + name, "x");
  Folder("f/sub");
  dir_.WriteText("f/sub/inner.mml", "x");
  // A folder with a melody's extension must not become an entry; the name alone does not decide.
  Folder("f/dir.mml");
  PlayList p(types_, 20);
  p.ScanFolder(folder);
  Paths names;
  for (const std::string& e : p.Entries()) names.push_back(e.substr(folder.size() + 1));
  // The order is by bytes, not by number or alphabet: "10" comes before "9" because '1' is less
  // than '9', and capital "B" comes before small "a".
  EXPECT_EQ(names, (Paths{"10.mml", "9.mml", "B.mml", "a.mmd", "b.mld", "z.MID"}));
}

TEST_F(PlayListTest, AFolderFillsOnlyTheRoomLeftWithItsFirstNames) {
  const std::string folder = Folder("f");
  // Written in falling order, so a list that kept the order of writing would fail. With a limit of
  // 3 and one entry present there is room for two, and these must be a and b, the first by name.
  for (const char* name : {"e.mml", "d.mml", "c.mml", "b.mml", "a.mml"}) dir_.WriteText(std::string("f/") + name, "x");
  const std::string first = Melody("first.mld");
  PlayList p(types_, 3);
  p.Add(first);
  // The slash at the end must not be doubled in the entries.
  p.ScanFolder(folder + "/");
  EXPECT_EQ(p.Entries(), (Paths{first, folder + "/a.mml", folder + "/b.mml"}));
  p.ScanFolder(folder);
  EXPECT_EQ(p.Count(), 3);
}

TEST_F(PlayListTest, NothingIsAddedToAFullList) {
  const std::string a = Melody("a.mml");
  PlayList p(types_, 2);
  p.Add(a);
  // One place is left for three lines, so the first goes in and reading adds no more.
  p.ReadPlayListFile(dir_.WriteText("l.m3u", a + "\n" + a + "\n" + a + "\n"));
  EXPECT_EQ(p.Count(), 2);
  p.Add(a);
  p.Append(a);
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
  // Unlike Add, this way in does not filter by type: c.doc becomes an entry here, while Add passes
  // it over. A play list is still replaced by its lines.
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

TEST_F(PlayListTest, CommandLineArguments) {
  const std::string one = Melody("one.mml");
  const std::string two = Melody("two.mml");
  const std::string readme = Melody("README.md");
  Folder("Pre");
  dir_.WriteText("Pre/other.mml", "x");
  // With "Pre" existing too, cutting "Pre fix/song.mml" at its space would find a real folder and
  // give wrong entries.
  Folder("Pre fix");
  const std::string song = dir_.WriteText("Pre fix/song.mml", "x");
  const std::string spaced = Melody("my song.mml");
  const std::string folder = Folder("f");
  const std::string list = dir_.WriteText("l.m3u", one + "\n");
  const std::string fifo = test_support::MakeFifo(dir_ / "pipe.mld");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool lone;
    Paths paths;
    std::size_t notes;
  };
  // Arguments are joined again when that gives an existing file: "my" and "song.mml" become "my
  // song.mml" without a note. Folders and play lists stay as they are here, not replaced by their
  // contents. A single argument counts as lone only when it is usable, so a FIFO or a missing path
  // gives false and one note.
  const Case cases[] = {
      {"a missing one between two", {one, dir_ / "gone.mml", two}, false, {one, two}, 1},
      {"a file of no melody type first", {readme, one, two}, false, {one, two}, 1},
      {"a path with a space, a folder named like its start beside it", {song, one}, false, {song, one}, 0},
      {"an unquoted path with a space", {dir_ / "my", "song.mml", two}, false, {spaced, two}, 0},
      {"a folder and a play list", {folder, list}, false, {folder, list}, 0},
      {"a FIFO named like a melody", {fifo, one}, false, {one}, 1},
      {"a lone file of no melody type", {readme}, true, {readme}, 0},
      {"a lone FIFO", {fifo}, false, {}, 1},
      {"a lone missing path", {"x y"}, false, {}, 1},
      {"none", {}, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "rinka");
    std::vector<char*> argv;
    // The pointers go into the strings of args, so args must not change from here on.
    for (std::string& a : args) argv.push_back(a.data());
    PlayerCommandLine line;
    // Opening a FIFO that has no writer blocks, so a plain call could hang the whole run instead
    // of failing this case.
    EXPECT_TRUE(test_support::FinishesWithin(
        5, [&] { line = CommandLineFromArguments(int(argv.size()), argv.data(), types_); }, {fifo}));
    EXPECT_EQ(line.lone, c.lone);
    EXPECT_EQ(line.paths, c.paths);
    EXPECT_EQ(line.notes.size(), c.notes);
  }
}

TEST_F(PlayListTest, AFifoIsPassedOverWhereverItIsNamed) {
  const std::string a = Melody("a.mml");
  const std::string fifo = test_support::MakeFifo(dir_ / "pipe.mld");
  const std::string fifoList = test_support::MakeFifo(dir_ / "pipe.m3u");
  const std::string folder = Folder("f");
  const std::string inFolder = dir_.WriteText("f/x.mml", "x");
  const std::string fifoInFolder = test_support::MakeFifo(dir_ / "f/pipe.mml");
  const std::string list = dir_.WriteText("l.m3u", fifo + "\n" + a + "\n");
  struct Case {
    const char* what;
    std::function<void(PlayList&)> add;
    Paths entries, passedOver;
  };
  // Only a FIFO handed straight to Add is reported as passed over. Those met in a play list or a
  // folder, or given to the other two calls, are dropped silently.
  const Case cases[] = {
      {"named directly", [&](PlayList& p) { p.Add(fifo); }, {}, {fifo}},
      {"a play list that is a FIFO", [&](PlayList& p) { p.Add(fifoList); }, {}, {fifoList}},
      {"read as a play list all the same", [&](PlayList& p) { p.ReadPlayListFile(fifoList); }, {}, {}},
      {"a line of a play list", [&](PlayList& p) { p.Add(list); }, {a}, {}},
      {"in a folder", [&](PlayList& p) { p.Add(folder); }, {inFolder}, {}},
      {"as the lone argument", [&](PlayList& p) { p.AddQuotedPath(fifo); }, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayList p(types_, 20);
    EXPECT_TRUE(test_support::FinishesWithin(5, [&] { c.add(p); }, {fifo, fifoList, fifoInFolder}));
    EXPECT_EQ(p.Entries(), c.entries);
    EXPECT_EQ(p.TakePassedOver(), c.passedOver);
  }
}

TEST_F(PlayListTest, ListsWrittenElsewhere) {
  Folder("sub");
  const std::string a = Melody("a.mml");
  const std::string spaced = Melody("b c.mml");
  const std::string japanese = Melody("曲.mml");
  Folder("ソ");
  const std::string trail = dir_.WriteText("ソ/表.mml", "x");  // both end in the byte of a backslash in CP932
  const std::string inSub = dir_.WriteText("sub/d.mld", "x");
  // Left in place, these three bytes would become part of the first path, which would then not be
  // found, or would hide the '#' of a comment.
  const std::string bom = "\xEF\xBB\xBF";
  // The files on disk have UTF-8 names, so each entry shows what a line was turned into. In URIs
  // the scheme's case is ignored, "localhost" counts as no host, and %E6%9B%B2 gives the three
  // bytes of 曲. Another host, a cut escape such as "%2" or a %00 makes the line no entry.
  struct Case {
    const char* what;
    std::string name, text;
    Paths entries;
  };
  // clang-format off
  const Case cases[] = {
      {"a byte order mark before the first line", "l.m3u", bom + a + "\n" + inSub + "\n", {a, inSub}},
      {"a byte order mark, then a comment", "l.m3u8", bom + "#EXTM3U\n" + a + "\n", {a}},
      {"backslashes", "l.m3u", "sub\\d.mld\r\n", {dir_ / "sub/d.mld"}},
      {"CP932", "l.m3u", "\x8B\xC8.mml\n", {japanese}},
      {"CP932 whose second bytes are backslashes, and backslashes", "l.m3u", "\x83\x5C\\\x95\x5C.mml\n",
       {trail}},
      {"file URIs", "l.m3u",
       "file://" + dir_ / "b%20c.mml" + "\nfile://localhost" + a + "\nFILE://" + dir_ / "%E6%9B%B2.mml" + "\n",
       {spaced, a, japanese}},
      {"a URI of another host, a broken escape, a NUL", "l.m3u",
       "file://host" + a + "\nfile://" + dir_ / "b%2" + "\nfile://" + a + "%00\n", {}},
      {"a line as written comes first", "l.m3u", a + "\n", {a}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayList p(types_, 20);
    p.Add(dir_.WriteText(c.name, c.text));
    EXPECT_EQ(p.Entries(), c.entries);
    std::filesystem::remove(dir_ / c.name);
  }
}

TEST_F(PlayListTest, TheReadingsOfALine) {
  struct Case {
    std::string line;
    Paths readings;
  } cases[] = {
      {"a.mml", {"a.mml"}},
      {"sub\\a.mml", {"sub\\a.mml", "sub/a.mml"}},
      {"\x8B\xC8\\a.mml", {"\x8B\xC8\\a.mml", "曲\\a.mml", "曲/a.mml"}},
      {"file:///x%20y.mml", {"file:///x%20y.mml", "/x y.mml"}},
      {"\xFF\\a", {"\xFF\\a"}},  // neither UTF-8 nor CP932: its bytes are not guessed at
  };
  // Readings are compared as text, without files. The line as written comes first, so a file
  // really named with a backslash wins. Bytes that are not UTF-8 are then read as CP932, and last
  // the backslashes become slashes: "\x8B\xC8\\a.mml" gives itself, "曲\\a.mml", then "曲/a.mml".
  for (const Case& c : cases) EXPECT_EQ(PlayListLineReadings(c.line), c.readings) << c.line;
}

}  // namespace
}  // namespace tonbo
