// tonbo convert through the built binary: the write contract (devices,
// FIFOs, links, modes and owners, the same file, --no-clobber, temporary
// files on failures and signals), batches (collisions, folders, layout) and
// the warnings about what a target cannot hold.
//
// Nothing here writes under /dev: devices are made with mknod in a scratch
// folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using tonbo::test_support::ChildProcess;
using tonbo::test_support::Example;
using tonbo::test_support::Joined;
using tonbo::test_support::ProgramRun;
using tonbo::test_support::ProgramSetup;
using tonbo::test_support::ReadText;
using tonbo::test_support::RunProgram;
using tonbo::test_support::RunTonbo;
using tonbo::test_support::TempDir;
using tonbo::test_support::TonboArgs;
using tonbo::test_support::WaitForFile;

const std::string kLongMidi = "/usr/share/planetblupi/music/music004.mid";  // 4 tracks, 10:00

// The names in a folder.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Names a temporary file of ours would have.
bool AnyTemporary(const std::string& dir) {
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename().string().rfind(".tonbo-", 0) == 0) return true;
  return false;
}

mode_t Mode(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode;
}

class TonboConvert : public ::testing::Test {
 protected:
  // What tonbo writes for `in` as `format`, to standard output.
  std::string Bytes(const std::string& in, const std::string& format) {
    const ProgramRun r = RunTonbo({"convert", in, "-", "--to", format, "-q"});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  TempDir dir;
};

TEST_F(TonboConvert, DevicesAndFifosAreWrittenToAndStayWhatTheyAre) {
  if (::geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  // The null and full devices, made here.
  const std::string null = dir / "null", full = dir / "full";
  ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  ProgramRun r = RunTonbo({"convert", Example("demo.mid"), null, "--to", "mld", "-q"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(S_ISCHR(Mode(null)));
  r = RunTonbo({"convert", Example("demo.mid"), full, "--to", "mld", "-q"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tonbo: cannot write " + full + ": No space left on device\n");
  EXPECT_TRUE(S_ISCHR(Mode(full)));

  // A FIFO gets the bytes a file would.
  const std::string fifo = dir / "out.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string got;
  std::thread reader([&] { got = ReadText(fifo); });
  r = RunTonbo({"convert", Example("demo.mml"), fifo, "--to", "mid"});
  reader.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(got, Bytes(Example("demo.mml"), "mid"));
  EXPECT_TRUE(S_ISFIFO(Mode(fifo)));
  EXPECT_EQ(Names(dir / ""), (std::set<std::string>{"null", "full", "out.fifo"}));
}

TEST_F(TonboConvert, ALinksTargetIsReplacedAndTheLinkStays) {
  fs::create_directories(dir / "elsewhere");
  fs::create_directories(dir / "links");
  const std::string target = dir.WriteText("elsewhere/song.mid", "old");
  fs::create_symlink(target, dir / "links/absolute");
  fs::create_symlink("../elsewhere/song.mid", dir / "links/relative");
  fs::create_symlink("absolute", dir / "links/chain");
  fs::create_symlink("../elsewhere/new.mid", dir / "links/dangling");
  const std::string mid = Bytes(Example("demo.mml"), "mid");
  for (const char* link : {"links/absolute", "links/relative", "links/chain"}) {
    dir.WriteText("elsewhere/song.mid", "old");
    const ProgramRun r = RunTonbo({"convert", Example("demo.mml"), dir / link, "--to", "mid"});
    EXPECT_EQ(r.status, 0) << link << r.err;
    EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
    EXPECT_EQ(ReadText(target), mid) << link;
  }
  // A link to nothing yet: its target is made.
  EXPECT_EQ(RunTonbo({"convert", Example("demo.mml"), dir / "links/dangling", "--to", "mid"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "links/dangling"));
  EXPECT_EQ(ReadText(dir / "elsewhere/new.mid"), mid);
  EXPECT_EQ(Names(dir / "elsewhere"), (std::set<std::string>{"song.mid", "new.mid"}));
  EXPECT_EQ(Names(dir / "links"), (std::set<std::string>{"absolute", "relative", "chain", "dangling"}));
}

TEST_F(TonboConvert, AReplacedFileKeepsItsModeOwnerAndGroup) {
  const std::string out = dir.WriteText("kept.mid", "old");
  ::chmod(out.c_str(), 0640);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(out.c_str(), 1234, 5678), 0);
  }
  ASSERT_EQ(RunTonbo({"convert", Example("demo.mml"), out}).status, 0);
  struct stat st {};
  ::stat(out.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  EXPECT_EQ(ReadText(out).substr(0, 4), "MThd");
}

TEST_F(TonboConvert, NewFilesTakeTheUmaskInABatchToo) {
  // 64 inputs, converted in parallel.
  fs::create_directories(dir / "in");
  for (int i = 0; i < 64; ++i) fs::create_symlink(Example("demo.mml"), dir / ("in/m" + std::to_string(i) + ".mml"));
  for (const auto& [mask, mode] : {std::pair{"022", 0644u}, std::pair{"077", 0600u}, std::pair{"002", 0664u}}) {
    SCOPED_TRACE(mask);
    const std::string out = dir / ("out" + std::string(mask));
    const ProgramRun r = RunProgram({"/bin/sh", "-c",
                                     std::string("umask ") + mask + " && exec \"$0\" convert \"$1\" -o \"$2\" --to mid -q",
                                     TONBO_EXE, dir / "in", out});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<unsigned> modes;
    for (const auto& e : fs::directory_iterator(out)) modes.insert(Mode(e.path().string()) & 07777);
    EXPECT_EQ(modes, std::set<unsigned>{mode});
    EXPECT_EQ(Names(out).size(), 64u);
    const ProgramRun single = RunProgram({"/bin/sh", "-c", std::string("umask ") + mask + " && exec \"$0\" convert \"$1\" \"$2\"",
                                          TONBO_EXE, Example("demo.mml"), out + ".mid"});
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(Mode(out + ".mid") & 07777, mode);
  }
}

TEST_F(TonboConvert, TheSameFileAsInputAndOutputIsRefused) {
  const std::string in = dir.WriteText("a.mml", ReadText(Example("demo.mml")));
  fs::create_hard_link(in, dir / "hard.mml");
  fs::create_symlink(in, dir / "soft.mml");
  for (const std::string& out : {in, dir / "hard.mml", dir / "soft.mml"}) {
    const ProgramRun r = RunTonbo({"convert", in, out});
    EXPECT_EQ(r.status, 2) << out;
    EXPECT_EQ(r.err, "tonbo convert: " + in + " and " + out + " are the same file\n");
  }
  EXPECT_EQ(ReadText(in), ReadText(Example("demo.mml")));
  // A batch whose output would be written over one of its inputs.
  const std::string other = dir.WriteText("a.mid", ReadText(Example("demo.mid")));
  const std::string folder = dir / "";
  ProgramRun r = RunTonbo({"convert", in, other, "-o", folder, "--to", "mid", "-q"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tonbo convert: " + in + " and " + other + " would both be written to " + other +
                       " (--keep-extension keeps them apart)\n" + "tonbo convert: " + other +
                       " would be written over by the conversion of " + in + "\n" + "tonbo convert: " + other +
                       " would be written over by the conversion of " + other + "\n");
  r = RunTonbo({"convert", in, "-o", folder, "--to", "mml"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tonbo convert: " + in + " would be written over by the conversion of " + in + "\n");
  EXPECT_EQ(ReadText(other), ReadText(Example("demo.mid")));
  EXPECT_EQ(ReadText(in), ReadText(Example("demo.mml")));
  // Kept apart by their extensions, nothing is met.
  r = RunTonbo({"convert", in, other, "-o", folder, "--to", "mid", "--keep-extension", "-q"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(folder + "a.mml.mid"));
}

TEST_F(TonboConvert, NoClobberKeepsWhatExists) {
  const std::string out = dir.WriteText("x.mid", "old");
  ProgramRun r = RunTonbo({"convert", Example("demo.mml"), out, "-n"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "tonbo: kept " + out + ": it exists (--no-clobber)\n");
  EXPECT_EQ(ReadText(out), "old");
  fs::create_directories(dir / "batch");
  dir.WriteText("batch/demo.mid", "old");
  r = RunTonbo({"convert", Example("demo.mml"), Example("two_tracks.mml"), "-o", dir / "batch", "--to", "mid",
                "--no-clobber", "-q"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadText(dir / "batch/demo.mid"), "old");
  EXPECT_EQ(ReadText(dir / "batch/two_tracks.mid").substr(0, 4), "MThd");
  r = RunTonbo({"convert", Example("demo.mml"), Example("two_tracks.mml"), "-o", dir / "batch", "--to", "mid", "-n"});
  EXPECT_NE(r.err.find("tonbo: 0 converted, 2 kept\n"), std::string::npos) << r.err;
}

// --skip-same: an output that already holds what the conversion gives is
// not written at all (the same file, its time untouched); any other is.
TEST_F(TonboConvert, SkipSameLeavesOutputsThatHoldTheSameBytesAlone) {
  fs::create_directories(dir / "batch");
  const std::string same = dir / "batch/demo.mid", other = dir / "batch/two_tracks.mid";
  ASSERT_EQ(RunTonbo({"convert", Example("demo.mml"), same, "-q"}).status, 0);
  dir.WriteText("batch/two_tracks.mid", "old");
  const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, same.c_str(), past, 0), 0);
  struct stat before {};
  ASSERT_EQ(::stat(same.c_str(), &before), 0);
  ProgramRun r = RunTonbo({"convert", Example("demo.mml"), Example("two_tracks.mml"), "-o", dir / "batch", "--to",
                           "mid", "--skip-same"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("tonbo: kept " + same + ": it is already the same (--skip-same)\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("tonbo: 1 converted, 1 kept\n"), std::string::npos) << r.err;
  struct stat after {};
  ASSERT_EQ(::stat(same.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(ReadText(other).substr(0, 4), "MThd");
  // One file the same way; without the flag it is written again.
  r = RunTonbo({"convert", Example("demo.mml"), same, "--skip-same"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "tonbo: kept " + same + ": it is already the same (--skip-same)\n");
  ASSERT_EQ(RunTonbo({"convert", Example("demo.mml"), same, "-q"}).status, 0);
  ASSERT_EQ(::stat(same.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
}

TEST_F(TonboConvert, FailedWritesLeaveTheOldFileAndNoTemporary) {
  const std::string old = dir.WriteText("old.mid", "old");
  const std::string fresh = dir / "fresh.mid";
  // A file-size limit of one 512-byte block: the 10-minute MIDI file does not fit.
  for (const std::string& out : {old, fresh}) {
    const ProgramRun r = RunProgram({"/bin/sh", "-c", "ulimit -f 1 && exec \"$0\" convert \"$1\" \"$2\" -q", TONBO_EXE,
                                     kLongMidi, out});
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_EQ(r.err, "tonbo: cannot write " + out + ": File too large\n");
  }
  EXPECT_EQ(ReadText(old), "old");
  EXPECT_EQ(Names(dir / ""), std::set<std::string>{"old.mid"});
  // A name as long as a folder allows still has room for its temporary file.
  const std::string longName = dir / (std::string(250, 'n') + ".mid");
  for (int run = 0; run < 2; ++run) {  // new, then replaced
    const ProgramRun r = RunTonbo({"convert", Example("demo.mml"), longName});
    EXPECT_EQ(r.status, 0) << r.err;
  }
  EXPECT_FALSE(AnyTemporary(dir / ""));
}

TEST_F(TonboConvert, ABatchRefusesInputsThatWouldMeetInOneOutput) {
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  dir.WriteText("a/x.mid", ReadText(Example("demo.mid")));
  dir.WriteText("b/x.mid", ReadText(Example("two_tracks.mid")));
  dir.WriteText("a/song.mml", ReadText(Example("demo.mml")));
  dir.WriteText("a/song.als", ReadText(Example("demo.als")));
  const std::string out = dir / "out";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{dir / "a/x.mid", dir / "b/x.mid"},
       "tonbo convert: " + (dir / "a/x.mid") + " and " + (dir / "b/x.mid") + " would both be written to " + out +
           "/x.mml\n"},
      {{dir / "a/song.als", dir / "a/song.mml"},
       "tonbo convert: " + (dir / "a/song.als") + " and " + (dir / "a/song.mml") + " would both be written to " + out +
           "/song.mml (--keep-extension keeps them apart)\n"},
      {{dir / "a", dir / "b"},
       "tonbo convert: " + (dir / "a/song.als") + " and " + (dir / "a/song.mml") + " would both be written to " + out +
           "/song.mml (--keep-extension keeps them apart)\n" + "tonbo convert: " + (dir / "a/x.mid") + " and " +
           (dir / "b/x.mid") + " would both be written to " + out + "/x.mml\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"convert"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", out, "--to", "mml"});
    const ProgramRun r = RunTonbo(args);
    EXPECT_EQ(r.status, 2) << Joined(args);
    EXPECT_EQ(r.err, c.err) << Joined(args);
    EXPECT_FALSE(fs::exists(out)) << "nothing may be written";
  }
  // The examples: several melodies in several formats each.
  std::vector<std::string> all{"convert"};
  for (const auto& e : fs::directory_iterator(fs::path(TONBO_SOURCE_DIR) / "examples")) all.push_back(e.path().string());
  const std::size_t examples = all.size() - 1;
  all.insert(all.end(), {"-o", out, "--to", "mid", "-q"});
  EXPECT_EQ(RunTonbo(all).status, 2);
  EXPECT_FALSE(fs::exists(out));
  all.push_back("--keep-extension");
  EXPECT_EQ(RunTonbo(all).status, 0);
  EXPECT_EQ(Names(out).size(), examples);
  EXPECT_TRUE(fs::exists(out + "/demo.mml.mid"));
  EXPECT_TRUE(fs::exists(out + "/demo.als.mid"));
}

TEST_F(TonboConvert, FoldersAreWalkedKeepingTheirLayout) {
  for (const char* d : {"in/sub/deeper", "in/other"}) fs::create_directories(dir / d);
  dir.WriteText("in/top.mml", ReadText(Example("demo.mml")));
  dir.WriteText("in/sub/mid.mid", ReadText(Example("demo.mid")));
  dir.WriteText("in/sub/deeper/low.smd", ReadText(Example("demo.smd")));
  dir.WriteText("in/other/notes.doc", "not a melody");
  // A FIFO, a socket and a device among the melodies are left alone, not waited on.
  ASSERT_EQ(::mkfifo((dir / "in/sub/stuck.mid").c_str(), 0600), 0);
  ASSERT_EQ(::mknod((dir / "in/sub/socket.mid").c_str(), S_IFSOCK | 0600, 0), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::mknod((dir / "in/sub/zero.mid").c_str(), S_IFCHR | 0600, makedev(1, 5)), 0);
  }
  struct Case {
    std::vector<std::string> flags;
    std::set<std::string> written;
  };
  const Case cases[] = {
      {{}, {"top.mid"}},
      {{"-r"}, {"top.mid", "sub/mid.mid", "sub/deeper/low.mid"}},
      {{"-r", "--keep-extension"}, {"top.mml.mid", "sub/mid.mid.mid", "sub/deeper/low.smd.mid"}},
  };
  int run = 0;
  for (const Case& c : cases) {
    const std::string out = dir / ("made/for/run" + std::to_string(run++));
    std::vector<std::string> args{"convert", dir / "in", "-o", out, "--to", "mid", "-q"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const ProgramRun r = RunTonbo(args);
    EXPECT_EQ(r.status, 0) << Joined(args) << r.err;
    std::set<std::string> written;
    for (const auto& e : fs::recursive_directory_iterator(out))
      if (e.is_regular_file()) written.insert(fs::relative(e.path(), out).string());
    EXPECT_EQ(written, c.written) << Joined(args);
  }
  EXPECT_EQ(ReadText(dir / "made/for/run1/sub/mid.mid"), Bytes(Example("demo.mid"), "mid"));
}

TEST_F(TonboConvert, ABatchCountsWhatFailedAndGoesOn) {
  const std::string bad = dir.WriteText("bad.mid", "hello");
  const ProgramRun r =
      RunTonbo({"convert", Example("demo.mml"), bad, Example("two_tracks.mml"), "-o", dir / "out", "--to", "mid"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tonbo: " + bad + ": not MIDI: \"MThd\" is nowhere in it\ntonbo: 2 converted, 1 failed\n");
  EXPECT_EQ(Names(dir / "out"), (std::set<std::string>{"demo.mid", "two_tracks.mid"}));
}

// What each conversion changed, one line a kind, on stderr.
TEST_F(TonboConvert, WarningsSayWhatTheTargetCouldNotHold) {
  struct Case {
    std::string in, out;
    std::vector<std::string> flags;
    std::vector<std::string> lines;  // after "tonbo: warning: OUT: "
  };
  const std::string cmd = dir / "x.cmd", mml = dir / "x.mml", mld = dir / "x.mld", mid = dir / "x.mid",
                    mel = dir / "x.mel";
  const Case cases[] = {
      {kLongMidi, cmd, {}, {"tracks 2..4 of 4 dropped; the chara-melody written holds 1 track",
                            "notes cut: track 1 keeps 34 of 2154 notes and 0:49.9 of 9:54.8",
                            "tempo 103 written as 108, as the chara-melody settings chose it (--tempo sets it)",
                            "the key is shifted up 24 semitones by the chara-melody settings' octave fit (--key 0 keeps it)"}},
      {kLongMidi, mml, {}, {"track 4 of 4 dropped; the MML written holds 3 tracks",
                            "notes cut: track 3 keeps 295 of 1886 notes and 1:34.9 of 10:00.0"}},
      {kLongMidi, mld, {"--key", "24"}, {"notes cut: track 1 keeps 1555 of 2154 notes and 10:00.6 of 9:54.8, track 2 "
                                         "keeps 2163 of 2203 notes and 9:42.3 of 9:36.7, track 3 keeps 1877 of 1886 "
                                         "notes and 10:05.8 of 10:00.0 and track 4 keeps 3248 of 4210 notes and "
                                         "10:05.9 of 10:00.0"}},
      {Example("two_tracks.mml"), mel, {"--key", "0", "--tempo", "138"},
       {"pitches moved into the range MOZIO holds: track 2 19 notes, C2 (36)..G3 (55) written as C5 (72)..C5 (72)"}},
      {Example("demo.mml"), mid, {"--tempo", "90", "--key", "2", "--copy-prohibit", "--title", "Sora"},
       {"--tempo, --key and --copy-prohibit do not apply to MIDI"}},
      {Example("demo.mml"), mel, {"--velocity", "90", "--key", "12", "--tempo", "138"},
       {"--velocity does not apply to MOZIO"}},
      {Example("demo.mml"), mid, {}, {}},
      {Example("demo.mid"), mml, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"convert", c.in, c.out};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const ProgramRun r = RunTonbo(args);
    EXPECT_EQ(r.status, 0) << Joined(args);
    std::string expected;
    for (const auto& line : c.lines) expected += "tonbo: warning: " + c.out + ": " + line + "\n";
    EXPECT_EQ(r.err, expected) << Joined(args);
    // -q says nothing and writes the same; --strict writes nothing and fails.
    const std::string written = ReadText(c.out);
    fs::remove(c.out);
    args.push_back("-q");
    const ProgramRun quiet = RunTonbo(args);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(ReadText(c.out), written);
    fs::remove(c.out);
    args.back() = "--strict";
    const ProgramRun strict = RunTonbo(args);
    EXPECT_EQ(strict.status, c.lines.empty() ? 0 : 1) << Joined(args);
    EXPECT_EQ(fs::exists(c.out), c.lines.empty()) << Joined(args);
    if (!c.lines.empty()) {
      EXPECT_EQ(strict.err, expected + "tonbo: " + c.out + ": not written (--strict)\n");
    }
    fs::remove(c.out);
  }
}

// A batch stopped by a signal leaves whole files and nothing else: the
// outputs it replaced are old or new, never cut, and no temporary file.
TEST_F(TonboConvert, ASignalLeavesNoTemporaryFileBehind) {
  fs::create_directories(dir / "in");
  for (int i = 0; i < 1500; ++i) fs::create_symlink(kLongMidi, dir / ("in/t" + std::to_string(i) + ".mid"));
  const std::string out = dir / "out";
  const std::string expected = Bytes(kLongMidi, "mld");
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    fs::remove_all(out);
    fs::create_directories(out);
    for (int i = 0; i < 1500; ++i) {
      std::ofstream(out + "/t" + std::to_string(i) + ".mld") << "old";
    }
    ChildProcess batch(TonboArgs({"convert", dir / "in", "-o", out, "--to", "mld", "-q"}));
    ASSERT_TRUE(WaitForFile(out, ".tonbo-"));
    ::kill(batch.pid(), sig);
    const ProgramRun r = batch.Wait();
    EXPECT_EQ(r.signal, sig) << "the batch must still have been running";
    EXPECT_FALSE(AnyTemporary(out));
    std::size_t replaced = 0;
    for (const auto& e : fs::directory_iterator(out)) {
      const std::string bytes = ReadText(e.path().string());
      EXPECT_TRUE(bytes == "old" || bytes == expected) << e.path();
      replaced += bytes == expected;
    }
    EXPECT_LT(replaced, 1500u);
  }
  // New files: those written whole stay, the one being written goes.
  fs::remove_all(out);
  ChildProcess batch(TonboArgs({"convert", dir / "in", "-o", out, "--to", "mld", "-q"}));
  ASSERT_TRUE(fs::exists(out) || WaitForFile(dir / "", "out"));
  ASSERT_TRUE(WaitForFile(out, "t"));
  ::kill(batch.pid(), SIGINT);
  EXPECT_EQ(batch.Wait().signal, SIGINT);
  for (const auto& e : fs::directory_iterator(out)) EXPECT_EQ(ReadText(e.path().string()), expected) << e.path();
  EXPECT_LT(Names(out).size(), 1500u);
}

}  // namespace
