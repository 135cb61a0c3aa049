// What the windows remember between runs: the file each program keeps,
// read back as written, forgiving of damage, never blocking on a FIFO,
// written under the write contract.
#include "core/remembered_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "test_support.h"

namespace tonbo {

// Failures show the state as its file would hold it.
void PrintTo(const RememberedState& s, std::ostream* os) { *os << FormatRememberedState(s); }

namespace {

using test_support::TempDir;
using test_support::Text;
using namespace std::string_literals;

// Eight recent files are as many as the list holds, so a round trip that dropped or reordered one
// would show. The names carry what could upset a line-based key=value file: a space, an equals
// sign, a backslash, control characters, and bytes that are not valid UTF-8.
RememberedState Full() {
  RememberedState s;
  s.recentFiles = {"/home/me/song.mml",
                   "/home/me/with space/and=equals.mld",
                   "/home/me/back\\slash/a.mmd",
                   "/home/me/line\nbreak\r\t.mid",
                   "/home/me/\x83\x81\x83\x8D.mld",  // a name in CP932 bytes
                   "/home/me/\xE6\x9B\xB2.mml",      // and in UTF-8
                   "/x/7.mml",
                   "/x/8.mml"};
  // A window may stand left of the screen's origin, so a negative coordinate has to survive,
  // whereas a negative size is refused on reading.
  s.position = WindowPosition{-20, 35};
  s.size = WindowSize{700, 560};
  s.openFolder = "/home/me/melodies";
  s.saveFolder = "/home/me/out put";
  return s;
}

TEST(RememberedState, WhatIsWrittenIsReadBack) {
  const RememberedState s = Full();
  const std::string text = FormatRememberedState(s);
  EXPECT_EQ(ParseRememberedState(Text(text)), s) << text;
  // One line a value: the line break inside a name is escaped.
  EXPECT_NE(text.find("recent=/home/me/line\\x0Abreak\\x0D\\x09.mid\n"), std::string::npos) << text;
  // The backslash opens an escape, so one that belongs to a name must itself be escaped. Left raw,
  // "\s" would be a bad escape and the reader would pass over the whole line.
  EXPECT_NE(text.find("recent=/home/me/back\\x5Cslash/a.mmd\n"), std::string::npos) << text;

  TempDir dir;
  const std::string path = dir / "config/tonbo/pikola.conf";
  // Neither config nor config/tonbo exists yet in the fresh directory, so the write has to create
  // both before the file.
  ASSERT_TRUE(WriteRememberedState(path, s));
  EXPECT_EQ(ReadRememberedState(path), s);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "config/tonbo").c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions: the folder is open to
  // its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Nothing remembered is an empty file but for its first line.
  ASSERT_TRUE(WriteRememberedState(path, {}));
  // The full state was in this file a moment ago, so getting nothing back shows that a write
  // replaces the old values and does not merge with them.
  EXPECT_EQ(ReadRememberedState(path), RememberedState{});
}

TEST(RememberedState, RecentFilesAreTheLastEightNewestFirstEachOnce) {
  struct Case {
    std::vector<std::string> before;
    std::string added;
    std::vector<std::string> after;
  };
  // A full list loses its oldest entry only to a new name: adding "/9" pushes "/8" off the end,
  // while adding "/8" again just moves it to the front and drops nothing.
  const Case cases[] = {
      {{}, "/a", {"/a"}},
      {{"/a", "/b"}, "/c", {"/c", "/a", "/b"}},
      {{"/a", "/b", "/c"}, "/b", {"/b", "/a", "/c"}},  // moved to the front, not twice
      {{"/a", "/b", "/c"}, "/a", {"/a", "/b", "/c"}},
      {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}, "/9", {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
      {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}, "/8", {"/8", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
  };
  for (const Case& c : cases) {
    RememberedState s;
    s.recentFiles = c.before;
    AddRecentFile(s, c.added);
    EXPECT_EQ(s.recentFiles, c.after) << c.added;
  }
}

TEST(RememberedState, ADamagedFileGivesWhatCanStillBeRead) {
  struct Case {
    const char* what;
    // A std::string, since one case holds a raw zero byte: with the s suffix the literal keeps its
    // full length, where a plain one would be cut at the zero.
    std::string text;
    RememberedState expected;
  };
  // Expected wherever damage sits beside or between these two good lines: a bad line costs only
  // itself, and reading goes on after it.
  RememberedState twoFiles;
  twoFiles.recentFiles = {"/a.mml", "/b.mml"};
  // The good position comes after the bad lines in several cases. A refused value does not count
  // as the first one: "position=99999999999999999999 1" is passed over and "10 20" is still taken.
  RememberedState positionOnly;
  positionOnly.position = WindowPosition{10, 20};
  // The file lists the newest first, so of nine lines it is the last, "/9", that is left out.
  RememberedState eight;
  eight.recentFiles = {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"};
  // The relative and the empty folder come first in the text, so these values appear only if a
  // refused line leaves the key free for a later one.
  RememberedState folders;
  folders.openFolder = "/m";
  folders.saveFolder = "/o";
  const Case cases[] = {
      {"empty", "", {}},
      {"no line of it", "\x7F\x45\x4C\x46\x02\x01\x01\x00\xFF\xFE", {}},
      {"cut short in a line", "recent=/a.mml\nrecent=/b.mml\nposition=10", twoFiles},
      {"the last line without its end", "recent=/a.mml\nrecent=/b.mml", twoFiles},
      {"Windows line ends and a byte order mark", "\xEF\xBB\xBFrecent=/a.mml\r\nrecent=/b.mml\r\n", twoFiles},
      {"a bad escape and a relative path passed over",
       "recent=/a.mml\nrecent=/x\\q.mml\nrecent=/y\\x4\nrecent=relative.mml\nrecent=\nrecent=/b.mml\n", twoFiles},
      {"a zero byte in a name", "recent=/a.mml\nrecent=/nul\\x00.mml\nrecent=/b.mml\n", twoFiles},
      {"a raw zero byte", "recent=/a.mml\nrec\0ent=/z\nrecent=/b.mml\n"s, twoFiles},
      {"the same file twice", "recent=/a.mml\nrecent=/b.mml\nrecent=/a.mml\n", twoFiles},
      {"more than eight",
       "recent=/1\nrecent=/2\nrecent=/3\nrecent=/4\nrecent=/5\nrecent=/6\nrecent=/7\nrecent=/8\nrecent=/9\n", eight},
      {"numbers out of range or none",
       "size=0 100\nsize=100 -5\nsize=100\nsize=a b\nsize=100 200000\nsize=1 2 3\nposition=10 20\n", positionOnly},
      {"a number too large for any int", "position=99999999999999999999 1\nposition=10 20\n", positionOnly},
      {"unknown keys and lines without a key",
       "# a comment\nwindow-state=maximised\njust some words\n=\nposition=10 20\n", positionOnly},
      {"the first of each single value counts", "position=10 20\nposition=30 40\n", positionOnly},
      {"a folder that is no absolute path is none",
       "open-folder=melodies\nopen-folder=/m\nsave-folder=\nsave-folder=/o\n", folders},
      {"a line longer than any path", "recent=/" + std::string(5000, 'a') + "\nrecent=/a.mml\nrecent=/b.mml\n",
       twoFiles},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRememberedState(Text(c.text)), c.expected) << c.what;
}

TEST(RememberedState, AFileThatCannotBeReadRemembersNothingAndNeverBlocks) {
  TempDir dir;
  EXPECT_EQ(ReadRememberedState(dir / "missing.conf"), RememberedState{});
  // A directory can be opened for reading like a file, and it is the read that then fails, so a
  // successful open is not enough to go by.
  ASSERT_EQ(::mkdir((dir / "folder.conf").c_str(), 0700), 0);
  EXPECT_EQ(ReadRememberedState(dir / "folder.conf"), RememberedState{});
  // Nobody writes to this FIFO: a read that opened it would wait for ever.
  ASSERT_EQ(::mkfifo((dir / "fifo.conf").c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadRememberedState(dir / "fifo.conf"), RememberedState{});
  // The bound catches a read that waits a while and then gives up; one that blocked for good would
  // never reach this line.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(RememberedState, AWriteThatFailsLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string path = dir / "pikola.conf";
  RememberedState before;
  before.recentFiles = {"/kept.mml"};
  ASSERT_TRUE(WriteRememberedState(path, before));
  // Made read-only by the person: left alone (for root too, having no write bit).
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // rename(2) needs write permission on the folder, not on the file it replaces, so a writer that
  // puts files in place that way must look at the file's mode itself.
  const IoResult protectedWrite = WriteRememberedState(path, Full());
  EXPECT_FALSE(protectedWrite);
  EXPECT_EQ(protectedWrite.problem, IoProblem::WriteProtected);
  EXPECT_EQ(ReadRememberedState(path), before);
  // A folder where the file's folder should be.
  dir.WriteText("blocked", "a file");
  // The folders cannot be created below a regular file, so the write has to report failure.
  EXPECT_FALSE(WriteRememberedState(dir / "blocked/tonbo/pikola.conf", Full()));
}

TEST(RememberedState, AnUpdateKeepsWhatAnotherWindowWroteMeanwhile) {
  TempDir dir;
  const std::string path = dir / "pikola.conf";
  // Two editors started together; the second opens a file and remembers it.
  ASSERT_TRUE(UpdateRememberedState(path, [](RememberedState& s) { AddRecentFile(s, "/second.mml"); }));
  // The first remembers its own later: both stay.
  ASSERT_TRUE(UpdateRememberedState(path, [](RememberedState& s) {
    // The state handed in is the one read from the file at the time of the update, so it already
    // lists "/second.mml". Starting from a copy held since startup would erase that entry.
    AddRecentFile(s, "/first.mml");
    s.size = WindowSize{640, 480};
  }));
  const RememberedState now = ReadRememberedState(path);
  EXPECT_EQ(now.recentFiles, (std::vector<std::string>{"/first.mml", "/second.mml"}));
  EXPECT_EQ(now.size, (WindowSize{640, 480}));
}

TEST(RememberedState, EachProgramKeepsItsOwnFileAndThePlayerNeverTonboIni) {
  // The arguments are the XDG base directory and the home folder. A null base, as getenv gives for
  // an unset variable, falls back to the default below home, and the player's relative one is
  // treated the same way.
  EXPECT_EQ(EditorStatePath("/x/config", "/home/u"), "/x/config/tonbo/pikola.conf");
  EXPECT_EQ(EditorStatePath(nullptr, "/home/u"), "/home/u/.config/tonbo/pikola.conf");
  EXPECT_EQ(PlayerStatePath("/x/state", "/home/u"), "/x/state/tonbo/rinka.state");
  EXPECT_EQ(PlayerStatePath(nullptr, "/home/u"), "/home/u/.local/state/tonbo/rinka.state");
  EXPECT_EQ(PlayerStatePath("relative", "/home/u"), "/home/u/.local/state/tonbo/rinka.state");
}

}  // namespace
}  // namespace tonbo
