// tonbo convert through the built binary: the write contract (devices,
// FIFOs, links, modes and owners, the same file, --no-clobber, temporary
// files on failures and signals), batches (collisions, folders, layout) and
// the warnings about what a target cannot hold.
//
// Nothing here writes under /dev: devices are made with mknod in a scratch
// folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform_fixtures.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using tonbo::test_support::CheckTonboCases;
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
using tonbo::testing::Smf;
using tonbo::testing::Track;
using tonbo::testing::WriteBytes;

// Runs the built tonbo as a child process and judges it from outside: by exit status, by the exact
// text on stderr and by what is left on disk. Several tests take their expected bytes from
// Bytes(), which converts the same input to standard output, so they show that the way of writing
// does not change the content, not that the content is right. The long MIDI file named here must
// be installed on the machine. The tests lean on its size: it overruns a file-size limit, makes
// targets drop notes, and keeps a batch of 1500 links busy long enough to be signalled.
const std::string kLongMidi = "/usr/share/planetblupi/music/music004.mid";  // 4 tracks, 10:00

// The names in a folder.
std::set<std::string> Names(const std::string& dir) {
  // Lists direct entries only, hidden ones included, so an exact comparison also catches a
  // leftover temporary file. The set makes the result independent of the order in which the folder
  // is read.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Names a temporary file of ours would have.
bool AnyTemporary(const std::string& dir) {
  // Looks through subfolders too; rfind with position 0 matches the prefix only at the start of a
  // name.
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename().string().rfind(".tonbo-", 0) == 0) return true;
  return false;
}

// Waits (a minute at most) until process `pid` runs tonbo and waits in
// an open for writing: a conversion into a FIFO that no one reads.
bool WaitsInAnOpenToWrite(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < giveUp) {
    std::error_code ec;
    // The call it waits in and its arguments, or "running".
    std::istringstream call(ReadText(proc + "/syscall"));
    long number = -1;
    std::string folder, path, flags;
    if (fs::equivalent(proc + "/exe", TONBO_EXE, ec) && call >> number >> folder >> path >> flags &&
        number == SYS_openat && (std::stoul(flags, nullptr, 16) & O_ACCMODE) == O_WRONLY)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Uses lstat, so a link reports itself and not its target. The struct starts zeroed: if the call
// fails the result is 0, which passes no file-type check and equals none of the modes expected
// here.
mode_t Mode(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode;
}

// GoogleTest builds a new fixture object for each test, so no test sees the files of another
// through `dir`.
class TonboConvert : public ::testing::Test {
 protected:
  // What tonbo writes for `in` as `format`, to standard output.
  std::string Bytes(const std::string& in, const std::string& format) {
    const ProgramRun r = RunTonbo({"convert", in, "-", "--to", format, "-q"});
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a string.
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  TempDir dir;
};

TEST_F(TonboConvert, DevicesAndFifosAreWrittenToAndStayWhatTheyAre) {
  if (::geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  // The null and full devices, made here.
  const std::string null = dir / "null", full = dir / "full";
  // On Linux, character device 1,3 is the null device and 1,7 the full device. Each write to the
  // latter fails with ENOSPC, the source of the "No space left on device" text expected below.
  ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  ProgramRun r = RunTonbo({"convert", Example("demo.mid"), null, "--to", "mld", "-q"});
  EXPECT_EQ(r.status, 0) << r.err;
  // A converter that renamed a finished temporary file over the path would leave a regular file
  // here.
  EXPECT_TRUE(S_ISCHR(Mode(null)));
  r = RunTonbo({"convert", Example("demo.mid"), full, "--to", "mld", "-q"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tonbo: cannot write " + full + ": No space left on device\n");
  EXPECT_TRUE(S_ISCHR(Mode(full)));

  // A FIFO gets the bytes a file would.
  const std::string fifo = dir / "out.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string got;
  // The reader has to be running before tonbo starts: opening a FIFO for writing normally blocks
  // until someone opens it for reading, and RunTonbo returns only once the program has ended.
  std::thread reader([&] { got = ReadText(fifo); });
  r = RunTonbo({"convert", Example("demo.mml"), fifo, "--to", "mid"});
  // `got` belongs to the reader thread until this join; reading it earlier would be a data race.
  reader.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(got, Bytes(Example("demo.mml"), "mid"));
  EXPECT_TRUE(S_ISFIFO(Mode(fifo)));
  EXPECT_EQ(Names(dir / ""), (std::set<std::string>{"null", "full", "out.fifo"}));
}

// Covers an absolute link, a relative one, a link to a link and a dangling one. Relative targets
// resolve against the folder holding the link, so "../elsewhere" works whatever the working
// directory is.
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
    // Put back before each run; otherwise the second and third links would pass on the bytes the
    // first one wrote.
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
  // The exact listings show both that no temporary file stays beside the target or the link, and
  // that new.mid was made where the dangling link points.
  EXPECT_EQ(Names(dir / "elsewhere"), (std::set<std::string>{"song.mid", "new.mid"}));
  EXPECT_EQ(Names(dir / "links"), (std::set<std::string>{"absolute", "relative", "chain", "dangling"}));
}

const ProgramSetup kSound{.env = {"TONBO_SOUNDFONT=/usr/share/sounds/sf2/TimGM6mb.sf2"}};

// In a sticky folder anybody may write to (as /tmp is), a link planted by
// another user is not followed by convert or render, --force or not: it
// could point root's write at any file of root's, or make one anywhere.
TEST_F(TonboConvert, AnotherUsersLinkInASharedFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting a link of another user's needs root";
  const std::string secret = dir.WriteText("secret", "root's");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const std::string shared = dir / "shared", theirs = dir / "theirs";
  for (const std::string& folder : {shared, theirs}) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
  }
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);  // a shared folder of nobody's
  // A link and its owner.
  auto plant = [](const std::string& target, const std::string& link, uid_t owner) {
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
  };
  plant(secret, shared + "/song.mid", 65534);
  plant(secret, shared + "/song.wav", 65534);
  plant(dir / "made.mid", shared + "/new.mid", 65534);
  plant(secret, shared + "/demo.mid", 65534);
  plant(dir / "mine.mid", shared + "/mine.mid", 0);
  plant(dir / "folder-owners.mid", theirs + "/x.mid", 65534);
  const std::string in = Example("demo.mml");
  auto refused = [](const std::string& link) {
    return "tonbo: cannot write " + link + ": the link " + link +
           " belongs to nobody, in a shared folder (sticky, writable by all): it is not followed\n";
  };
  CheckTonboCases(
      {
          {{"convert", in, shared + "/song.mid"}, 1, refused(shared + "/song.mid")},
          {{"convert", in, shared + "/song.mid", "--force"}, 1, refused(shared + "/song.mid")},
          {{"convert", in, shared + "/new.mid"}, 1, refused(shared + "/new.mid")},
          {{"render", in, shared + "/song.wav"}, 1, refused(shared + "/song.wav")},
          {{"convert", in, "-o", shared, "--to", "mid"},
           1,
           refused(shared + "/demo.mid") + "tonbo: 0 converted, 1 failed\n"},
          // Links of the writer's own and of the folder's owner are followed.
          {{"convert", in, shared + "/mine.mid"}, 0, ""},
          {{"convert", in, theirs + "/x.mid"}, 0, ""},
      },
      kSound);
  EXPECT_EQ(ReadText(secret), "root's");
  EXPECT_EQ(ReadText(dir / "mine.mid").substr(0, 4), "MThd");
  EXPECT_EQ(ReadText(dir / "folder-owners.mid").substr(0, 4), "MThd");
  EXPECT_EQ(Names(dir / ""), (std::set<std::string>{"secret", "shared", "theirs", "mine.mid", "folder-owners.mid"}));
  EXPECT_EQ(Names(shared), (std::set<std::string>{"song.mid", "song.wav", "new.mid", "demo.mid", "mine.mid"}));
  for (const std::string& name : Names(shared)) EXPECT_TRUE(fs::is_symlink(shared + "/" + name)) << name;
}

// A file the person may not write by its mode (for root: no write bit at
// all) is kept, and said to be write-protected, unless --force.
TEST_F(TonboConvert, AWriteProtectedOutputIsReplacedOnlyWithForce) {
  const std::string kept = dir.WriteText("kept.mid", "old"), wav = dir.WriteText("kept.wav", "old");
  fs::create_directories(dir / "batch");
  const std::string inBatch = dir.WriteText("batch/demo.mid", "old");
  for (const std::string& f : {kept, wav, inBatch}) ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
  fs::create_symlink(kept, dir / "link.mid");
  const std::string in = Example("demo.mml"), hint = " is write-protected (--force replaces it)\n";
  CheckTonboCases(
      {
          {{"convert", in, kept}, 1, "tonbo: cannot write " + kept + ": it" + hint},
          {{"convert", in, dir / "link.mid"}, 1, "tonbo: cannot write " + (dir / "link.mid") + ": " + kept + hint},
          {{"render", in, wav}, 1, "tonbo: cannot write " + wav + ": it" + hint},
          {{"convert", in, "-o", dir / "batch", "--to", "mid"},
           1,
           "tonbo: cannot write " + inBatch + ": it" + hint + "tonbo: 0 converted, 1 failed\n"},
      },
      kSound);
  for (const std::string& f : {kept, wav, inBatch}) EXPECT_EQ(ReadText(f), "old") << f;
  CheckTonboCases(
      {
          {{"convert", in, dir / "link.mid", "--force"}, 0, ""},
          {{"render", in, wav, "-f"}, 0, ""},
          {{"convert", in, "-o", dir / "batch", "--to", "mid", "-f", "-q"}, 0, ""},
      },
      kSound);
  EXPECT_EQ(ReadText(kept).substr(0, 4), "MThd");
  EXPECT_EQ(ReadText(wav).substr(0, 4), "RIFF");
  EXPECT_EQ(ReadText(inBatch).substr(0, 4), "MThd");
  for (const std::string& f : {kept, wav, inBatch}) EXPECT_EQ(Mode(f) & 07777, 0444u) << f;
  EXPECT_TRUE(fs::is_symlink(dir / "link.mid"));
  EXPECT_FALSE(AnyTemporary(dir / ""));
  // Someone else's file that the mode keeps from the user.
  if (::geteuid() != 0) return;
  ASSERT_EQ(::chmod((dir / "").c_str(), 0777), 0);
  const std::string roots = dir.WriteText("roots.mid", "old");
  ASSERT_EQ(::chmod(roots.c_str(), 0644), 0);
  CheckTonboCases({{{"convert", in, roots}, 1, "tonbo: cannot write " + roots + ": it" + hint}}, {.user = 65534});
  EXPECT_EQ(ReadText(roots), "old");
}

// Mode 0640 differs from the 0644 a new file would get under the common umask 022, so a
// replacement that merely took the defaults would show. Changing the owner needs root, so other
// users check the mode alone.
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
  // The mask drops the file-type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  // "MThd" opens a standard MIDI file, so this proves that the content really was replaced while
  // the attributes stayed.
  EXPECT_EQ(ReadText(out).substr(0, 4), "MThd");
}

TEST_F(TonboConvert, NewFilesTakeTheUmaskInABatchToo) {
  // 64 inputs, converted in parallel.
  fs::create_directories(dir / "in");
  for (int i = 0; i < 64; ++i) fs::create_symlink(Example("demo.mml"), dir / ("in/m" + std::to_string(i) + ".mml"));
  for (const auto& [mask, mode] : {std::pair{"022", 0644u}, std::pair{"077", 0600u}, std::pair{"002", 0664u}}) {
    SCOPED_TRACE(mask);
    const std::string out = dir / ("out" + std::string(mask));
    const ProgramRun r = RunProgram(
        {"/bin/sh", "-c", std::string("umask ") + mask + " && exec \"$0\" convert \"$1\" -o \"$2\" --to mid -q",
         TONBO_EXE, dir / "in", out});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<unsigned> modes;
    for (const auto& e : fs::directory_iterator(out)) modes.insert(Mode(e.path().string()) & 07777);
    EXPECT_EQ(modes, std::set<unsigned>{mode});
    EXPECT_EQ(Names(out).size(), 64u);
    const ProgramRun single = RunProgram({"/bin/sh", "-c",
                                          std::string("umask ") + mask + " && exec \"$0\" convert \"$1\" \"$2\"",
                                          TONBO_EXE, Example("demo.mml"), out + ".mid"});
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(Mode(out + ".mid") & 07777, mode);
  }
}

// The check has to go by file identity, not by name: the path itself, a hard link and a symbolic
// link all lead to the same file. The inputs are scratch copies, so a failure here cannot damage
// the examples.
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
  // Ends in a slash, as the plain concatenation with "a.mml.mid" further down needs.
  const std::string folder = dir / "";
  ProgramRun r = RunTonbo({"convert", in, other, "-o", folder, "--to", "mid", "-q"});
  EXPECT_EQ(r.status, 2);
  // Three complaints from two inputs: a.mml and a.mid both map to a.mid, and since a.mid is itself
  // an input, each of the two conversions would also write over it.
  EXPECT_EQ(r.err, "tonbo convert: " + in + " and " + other + " would both be written to " + other +
                       " (--keep-extension keeps them apart)\n" + "tonbo convert: " + other +
                       " would be written over by the conversion of " + in + "\n" + "tonbo convert: " + other +
                       " would be written over by the conversion of " + other + "\n");
  r = RunTonbo({"convert", in, "-o", folder, "--to", "mml"});
  EXPECT_EQ(r.status, 2);
  // With one input nothing collides, but a.mml converted to mml in its own folder is a.mml again.
  EXPECT_EQ(r.err, "tonbo convert: " + in + " would be written over by the conversion of " + in + "\n");
  EXPECT_EQ(ReadText(other), ReadText(Example("demo.mid")));
  EXPECT_EQ(ReadText(in), ReadText(Example("demo.mml")));
  // Kept apart by their extensions, nothing is met.
  r = RunTonbo({"convert", in, other, "-o", folder, "--to", "mid", "--keep-extension", "-q"});
  EXPECT_EQ(r.status, 0) << r.err;
  // With the extension kept, a.mml becomes a.mml.mid and no longer lands on the input a.mid.
  EXPECT_TRUE(fs::exists(folder + "a.mml.mid"));
}

TEST_F(TonboConvert, NoClobberKeepsWhatExists) {
  const std::string out = dir.WriteText("x.mid", "old");
  ProgramRun r = RunTonbo({"convert", Example("demo.mml"), out, "-n"});
  // Keeping an existing file counts as success, not as a failure.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "tonbo: kept " + out + ": it exists (--no-clobber)\n");
  EXPECT_EQ(ReadText(out), "old");
  fs::create_directories(dir / "batch");
  dir.WriteText("batch/demo.mid", "old");
  // A mixed batch: demo.mid exists and must stay, two_tracks.mid does not and must still be
  // written.
  r = RunTonbo({"convert", Example("demo.mml"), Example("two_tracks.mml"), "-o", dir / "batch", "--to", "mid",
                "--no-clobber", "-q"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadText(dir / "batch/demo.mid"), "old");
  EXPECT_EQ(ReadText(dir / "batch/two_tracks.mid").substr(0, 4), "MThd");
  r = RunTonbo({"convert", Example("demo.mml"), Example("two_tracks.mml"), "-o", dir / "batch", "--to", "mid", "-n"});
  // Both outputs exist by now, hence 0 converted and 2 kept. Only the summary is searched for, so
  // other lines on stderr do not matter.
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
  ProgramRun r = RunTonbo(
      {"convert", Example("demo.mml"), Example("two_tracks.mml"), "-o", dir / "batch", "--to", "mid", "--skip-same"});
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
    const ProgramRun r = RunProgram(
        {"/bin/sh", "-c", "ulimit -f 1 && exec \"$0\" convert \"$1\" \"$2\" -q", TONBO_EXE, kLongMidi, out});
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
  for (const auto& e : fs::directory_iterator(fs::path(TONBO_SOURCE_DIR) / "examples"))
    all.push_back(e.path().string());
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
  // Sockets and FIFOs can be made by any user, a character device only with privilege, hence the
  // root check below. A walk that opened the FIFO for reading would block, as nobody writes to it.
  ASSERT_EQ(::mknod((dir / "in/sub/socket.mid").c_str(), S_IFSOCK | 0600, 0), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::mknod((dir / "in/sub/zero.mid").c_str(), S_IFCHR | 0600, makedev(1, 5)), 0);
  }
  struct Case {
    std::vector<std::string> flags;
    std::set<std::string> written;
  };
  // Without -r only files directly in the folder are taken; with it the subfolders reappear under
  // the output. notes.doc is in no expected set, yet the status must be 0, so it is passed over
  // and not counted as failed.
  const Case cases[] = {
      {{}, {"top.mid"}},
      {{"-r"}, {"top.mid", "sub/mid.mid", "sub/deeper/low.mid"}},
      {{"-r", "--keep-extension"}, {"top.mml.mid", "sub/mid.mid.mid", "sub/deeper/low.smd.mid"}},
  };
  int run = 0;
  for (const Case& c : cases) {
    // None of the parent folders exist at first, so the conversion has to create them. A folder
    // per case keeps one run's files out of the next one's listing.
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
  // run1 is the second case, the plain -r one, as the counter starts at 0.
  EXPECT_EQ(ReadText(dir / "made/for/run1/sub/mid.mid"), Bytes(Example("demo.mid"), "mid"));
}

TEST_F(TonboConvert, ABatchCountsWhatFailedAndGoesOn) {
  const std::string bad = dir.WriteText("bad.mid", "hello");
  const ProgramRun r = RunTonbo(
      {"convert", Example("demo.mml"), bad, Example("two_tracks.mml"), "-o", dir / "out", "--to", "mid"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tonbo: " + bad + ": not MIDI: \"MThd\" is nowhere in it\ntonbo: 2 converted, 1 failed\n");
  EXPECT_EQ(Names(dir / "out"), (std::set<std::string>{"demo.mid", "two_tracks.mid"}));
}

// A track of notes `length` ticks long, `gap` ticks apart, rising from `first`.
Track Notes(int count, uint8_t first, uint32_t length, uint32_t gap = 0) {
  Track t;
  for (int i = 0; i < count; ++i) t.Note(gap, uint8_t(first + i % 12), length);
  return t.End(0);
}

// What each conversion changed, one line a kind, on stderr. The melodies
// are small copies of what real files showed.
TEST_F(TonboConvert, WarningsSayWhatTheTargetCouldNotHold) {
  struct Case {
    std::string in, out;
    std::vector<std::string> flags;
    std::vector<std::string> lines;  // after "tonbo: warning: OUT: "
  };
  const std::string cmd = dir / "x.cmd", mml = dir / "x.mml", mld = dir / "x.mld", mid = dir / "x.mid",
                    mel = dir / "x.mel", als = dir / "x.als";
  // A conductor track, then a melody, a track of one-tick drum strokes that
  // no handset length holds, and a melody above B7: the i-melody written
  // holds the drums as an empty track, and the high notes are paired with
  // their own track.
  WriteBytes(
      dir / "drums.mid",
      Smf(1, 480, {Track().Tempo(0, 500000).End(0), Notes(8, 60, 480), Notes(16, 38, 1, 239), Notes(8, 108, 480)}));
  // At 200 a quarter and 96 ticks to it, the MIDI reader makes the whole
  // note eight quarters (768 ticks): the bass below MOZIO's range is found
  // where the writer put it, on its own beat.
  WriteBytes(dir / "doubled.mid", Smf(1, 96, {Track().Tempo(0, 300000).End(0), Notes(8, 72, 96), Notes(4, 36, 192)}));
  // A wait longer than a MIDI delta time holds before the second note.
  std::string wait = "T120 L4 O5 c";
  for (int i = 0; i < 2200; ++i) wait += " r1";
  const std::string longWait = dir.WriteText("wait.mml", wait + " d e");
  // Twice as slow after two quarters: the file lasts 3 s, its one tempo 2 s.
  WriteBytes(dir / "slower.mid", Smf(0, 480,
                                     {Track()
                                          .Tempo(0, 500000)
                                          .Note(0, 60, 480)
                                          .Note(0, 62, 480)
                                          .Tempo(0, 1000000)
                                          .Note(0, 64, 480)
                                          .Note(0, 65, 480)
                                          .End(0)}));
  // 85.99993 quarter notes a minute, read as 85.
  WriteBytes(dir / "eighty-six.mid", Smf(0, 480, {Track().Tempo(0, 697675).Note(0, 60, 480).End(0)}));
  // More notes than the melody stream holds.
  std::string many = "T120 L16 O5 ";
  for (int i = 0; i < 50000; ++i) many += "cdefgab"[i % 7];
  const std::string manyNotes = dir.WriteText("many.mml", many);
  WriteBytes(dir / "many.mid", Smf(0, 480, {Notes(50000, 60, 120)}));
  const std::string longTitle = "Straße 😀 " + std::string(150, 'a');
  // clang-format off
  const Case cases[] = {
      {dir / "drums.mid", mld, {"--key", "0"},
       {"notes cut: track 2 is written empty, without its 16 notes",
        "pitches moved into the range i-melody holds: track 3 7 notes, C8 (108)..G8 (115) written as C8 (108)..C8 (108)"}},
      {dir / "doubled.mid", mel, {"--key", "0", "--tempo", "100"},
       {"pitches moved into the range MOZIO holds: track 2 4 notes, C2 (36)..D#2 (39) written as C5 (72)..C5 (72)",
        "tempo 100 written as 108, a tempo MOZIO files hold"}},
      {longWait, mid, {},
       {"notes moved earlier, a rest before them being longer than a MIDI file's longest wait (2097151 ticks): track 1 "
        "2 notes by up to 0:30.9"}},
      {manyNotes, mid, {},
       {"the melody stream is full after 43687 notes: the rest of the file is not read",
        "notes cut: track 1 keeps 16375 of 43687 notes and 34:06.9 of 91:00.9"}},
      {dir / "many.mid", mml, {},
       {"the melody stream is full after 43688 notes of the file's 50000: the rest of the file is not read",
        "notes cut: track 1 keeps 34942 of 43688 notes and 72:47.8 of 91:01.0"}},
      {Example("demo.mml"), als, {"--tempo", "121"}, {"tempo 121 written as 120, a tempo ALS files hold"}},
      {dir / "slower.mid", mml, {},
       {"1 tempo change dropped: the MIDI file lasts 0:03.0 with them, 0:02.0 at the one tempo kept, 120 quarter "
        "notes a minute"}},
      {dir / "eighty-six.mid", mml, {}, {"tempo 86.0 read as 85 (the MIDI file's 697675 microseconds a quarter note)"}},
      {Example("demo.mml"), mel, {"--tempo", "138", "--key", "12", "--title", longTitle},
       {"--title: 'ß' and '😀' have no Shift-JIS form and are written as '?'",
        "--title cut to 23 of its 159 characters: \"Stra?e ? aaaaaaaaaaaaaa\""}},
      {kLongMidi, cmd, {}, {"tempo 104.0 read as 103 (the MIDI file's 576923 microseconds a quarter note)",
                            "tracks 2..4 of 4 dropped; the chara-melody written holds 1 track",
                            "notes cut: track 1 keeps 34 of 2154 notes and 0:49.9 of 9:54.8",
                            "tempo 103 set to 108 by the chara-melody settings (--tempo sets it)",
                            "the key is shifted up 24 semitones by the chara-melody settings' octave fit (--key 0 keeps it)"}},
      {kLongMidi, mml, {}, {"tempo 104.0 read as 103 (the MIDI file's 576923 microseconds a quarter note)",
                            "track 4 of 4 dropped; the MML written holds 3 tracks",
                            "notes cut: track 3 keeps 295 of 1886 notes and 1:34.9 of 10:00.0"}},
      {kLongMidi, mld, {"--key", "24"}, {"tempo 104.0 read as 103 (the MIDI file's 576923 microseconds a quarter note)",
                                         "notes cut: track 1 keeps 1555 of 2154 notes and 10:00.6 of 9:54.8, track 2 "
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
  // clang-format on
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
  // All 1500 links lead to the same input, so one conversion gives the bytes of each finished
  // output.
  const std::string expected = Bytes(kLongMidi, "mld");
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    fs::remove_all(out);
    fs::create_directories(out);
    for (int i = 0; i < 1500; ++i) {
      // The stream is a temporary, flushed and closed at the end of the statement, so every "old"
      // file is complete before the batch starts.
      std::ofstream(out + "/t" + std::to_string(i) + ".mld") << "old";
    }
    ChildProcess batch(TonboArgs({"convert", dir / "in", "-o", out, "--to", "mld", "-q"}));
    // Waits until a temporary file has been seen, so the signal comes after writing has begun and
    // not during start-up.
    ASSERT_TRUE(WaitForFile(out, ".tonbo-"));
    ::kill(batch.pid(), sig);
    const ProgramRun r = batch.Wait();
    // The process must end by the signal itself. Cleaning up and then exiting normally would not
    // do, since a calling shell could not tell that it was interrupted.
    EXPECT_EQ(r.signal, sig) << "the batch must still have been running";
    EXPECT_FALSE(AnyTemporary(out));
    std::size_t replaced = 0;
    for (const auto& e : fs::directory_iterator(out)) {
      const std::string bytes = ReadText(e.path().string());
      EXPECT_TRUE(bytes == "old" || bytes == expected) << e.path();
      // The comparison adds 1 for each output already replaced; fewer than 1500 in the end proves
      // that the batch was cut short.
      replaced += bytes == expected;
    }
    EXPECT_LT(replaced, 1500u);
  }
  // New files: those written whole stay, the one being written goes.
  fs::remove_all(out);
  ChildProcess batch(TonboArgs({"convert", dir / "in", "-o", out, "--to", "mld", "-q"}));
  // This time tonbo makes the folder itself, so the test waits for it before looking for files
  // inside.
  ASSERT_TRUE(fs::exists(out) || WaitForFile(dir / "", "out"));
  ASSERT_TRUE(WaitForFile(out, "t"));
  ::kill(batch.pid(), SIGINT);
  EXPECT_EQ(batch.Wait().signal, SIGINT);
  // Nothing existed before, so "old" is no longer accepted: each file found must hold the complete
  // conversion.
  for (const auto& e : fs::directory_iterator(out)) EXPECT_EQ(ReadText(e.path().string()), expected) << e.path();
  EXPECT_LT(Names(out).size(), 1500u);
}

// A signal just as an output is renamed over the old file, in one
// conversion and in a batch: tonbo ends by it, the output is the old file
// or the new one, and no temporary name is left.
TEST_F(TonboConvert, ASignalAsTheOutputIsPutInPlaceLeavesNoTemporaryFile) {
  const std::string in = Example("demo.mml"), out = dir / "demo.mid";
  const std::string expected = Bytes(in, "mid");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"convert", in, out},
                                               {"convert", in, out, "-q"},
                                               {"convert", in, "-o", dir / "", "--to", "mid"}}) {
    dir.WriteText("demo.mid", "old");
    const ProgramRun r = RunTonbo(args, {.env = {"LD_PRELOAD=" SIGNAL_AT_RENAME}});
    EXPECT_EQ(r.signal, SIGTERM) << Joined(args) << r.err;
    const std::string bytes = ReadText(out);
    EXPECT_TRUE(bytes == "old" || bytes == expected) << Joined(args);
    EXPECT_EQ(Names(dir / ""), std::set<std::string>{"demo.mid"}) << Joined(args);
  }
}

// Outside that moment a signal ends a conversion at once, also one that
// waits for a FIFO to be read.
TEST_F(TonboConvert, ASignalEndsAConversionThatWaits) {
  const std::string fifo = dir / "out.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (int sig : {SIGINT, SIGTERM}) {
    ChildProcess convert(TonboArgs({"convert", Example("demo.mml"), fifo, "--to", "mid"}));
    EXPECT_TRUE(WaitsInAnOpenToWrite(convert.pid()));
    ::kill(convert.pid(), sig);
    EXPECT_EQ(convert.Wait().signal, sig);
  }
}

// SIGKILL cannot be caught: what a batch leaves then is what the write
// contract alone makes of it. A new output has no name until it is whole;
// an output it replaces is the old file or the new one. A --no-clobber run
// afterwards keeps the whole ones and makes the rest.
TEST_F(TonboConvert, SigkillDuringABatchLeavesNoPartialFileUnderAFinalName) {
  constexpr int kFiles = 1500;
  fs::create_directories(dir / "in");
  for (int i = 0; i < kFiles; ++i) fs::create_symlink(kLongMidi, dir / ("in/t" + std::to_string(i) + ".mid"));
  const std::string expected = Bytes(kLongMidi, "mld");
  const std::string out = dir / "out";
  fs::create_directories(out);
  ChildProcess batch(TonboArgs({"convert", dir / "in", "-o", out, "--to", "mld", "-q"}));
  // Killed once the first output has its name, while the others are being
  // written (inotify sees the name at once; a look at the process's open
  // files could miss every one of a quick batch's unnamed files).
  ASSERT_TRUE(WaitForFile(out, "t"));
  ::kill(batch.pid(), SIGKILL);
  EXPECT_EQ(batch.Wait().signal, SIGKILL);
  const std::size_t whole = Names(out).size();
  for (const std::string& name : Names(out)) EXPECT_EQ(ReadText(out + "/" + name), expected) << name;
  EXPECT_LT(whole, std::size_t(kFiles)) << "the batch must still have been running";
  const ProgramRun rest = RunTonbo({"convert", dir / "in", "-o", out, "--to", "mld", "--no-clobber"});
  EXPECT_EQ(rest.status, 0) << rest.err;
  const std::size_t made = kFiles - whole;
  EXPECT_NE(rest.err.find("tonbo: " + std::to_string(made) + " converted, " + std::to_string(whole) + " kept\n"),
            std::string::npos)
      << rest.err;
  EXPECT_EQ(Names(out).size(), std::size_t(kFiles));
  for (const std::string& name : Names(out)) EXPECT_EQ(ReadText(out + "/" + name), expected) << name;

  // Over old files: each is old or new, and so is a temporary name, should
  // the kill have come between its link and its rename.
  for (const std::string& name : Names(out)) std::ofstream(out + "/" + name) << "old";
  ChildProcess again(TonboArgs({"convert", dir / "in", "-o", out, "--to", "mld", "-q"}));
  ASSERT_TRUE(WaitForFile(out, ".tonbo-"));
  ::kill(again.pid(), SIGKILL);
  EXPECT_EQ(again.Wait().signal, SIGKILL);
  std::size_t replaced = 0;
  for (const std::string& name : Names(out)) {
    const std::string bytes = ReadText(out + "/" + name);
    EXPECT_TRUE(bytes == "old" || bytes == expected) << name;
    replaced += bytes == expected;
  }
  EXPECT_LT(replaced, std::size_t(kFiles));
}

}  // namespace
