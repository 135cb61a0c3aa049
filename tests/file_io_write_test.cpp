// The write contract of OutputFile: new files appear only whole, replaced
// files keep what they were, links in shared folders and write-protected
// files are refused, and reads of special files never wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "core/file_io.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::ReadText;
using test_support::RunAs;
using test_support::TempDir;
using test_support::Text;

// The names in a folder, hidden ones too.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(OutputFile, ANewFileAppearsOnlyWhenWhole) {
  const TempDir dir;
  const std::string path = dir / "new.mid";
  OutputFile out;
  ASSERT_TRUE(out.Open(path));
  ASSERT_TRUE(out.Write(Text("MThd")));
  EXPECT_TRUE(Names(dir / "").empty()) << "nothing carries a name while the file is written";
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(ReadText(path), "MThd");
  EXPECT_EQ(Names(dir / ""), std::vector<std::string>{"new.mid"});

  OutputFile dropped;
  ASSERT_TRUE(dropped.Open(dir / "dropped.mid"));
  ASSERT_TRUE(dropped.Write(Text("half")));
  dropped.Abort();
  EXPECT_EQ(Names(dir / ""), std::vector<std::string>{"new.mid"});
}

TEST(OutputFile, KeepExistingHoldsUntilTheLastMoment) {
  const TempDir dir;
  const std::string path = dir.WriteText("taken.mld", "old");
  IoResult r = WriteWholeFile(path, Text("new"), {.keepExisting = true});
  EXPECT_FALSE(r);
  EXPECT_EQ(r.code, EEXIST);
  EXPECT_EQ(ReadText(path), "old");
  // A name taken by someone else while the file is written is not replaced.
  const std::string late = dir / "late.mld";
  OutputFile out;
  ASSERT_TRUE(out.Open(late, {.keepExisting = true}));
  ASSERT_TRUE(out.Write(Text("mine")));
  dir.WriteText("late.mld", "theirs");
  r = out.Commit();
  EXPECT_EQ(r.code, EEXIST);
  EXPECT_EQ(ReadText(late), "theirs");
  EXPECT_EQ(Names(dir / ""), (std::vector<std::string>{"late.mld", "taken.mld"}));
}

TEST(OutputFile, AReplacedFileKeepsItsModeAndLeavesNoTemporaryName) {
  const TempDir dir;
  const std::string path = dir.WriteText("song.mml", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  OutputFile out;
  ASSERT_TRUE(out.Open(path));
  ASSERT_TRUE(out.Write(Text("new")));
  EXPECT_EQ(Names(dir / ""), std::vector<std::string>{"song.mml"}) << "the replacement has no name yet";
  EXPECT_EQ(ReadText(path), "old");
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(ReadText(path), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(dir / ""), std::vector<std::string>{"song.mml"});
}

// Root may write any file; a file with no write bit is still refused, as
// it is for its owner, unless the write says it replaces protected files.
TEST(OutputFile, AWriteProtectedFileIsRefusedUnlessAskedFor) {
  const TempDir dir;
  const std::string path = dir.WriteText("keep.mld", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const OutputTarget t = InspectOutput(path);
  EXPECT_EQ(t.kind, OutputTarget::Kind::File);
  EXPECT_TRUE(t.writeProtected);
  IoResult r = WriteWholeFile(path, Text("new"));
  EXPECT_EQ(r.problem, IoProblem::WriteProtected);
  EXPECT_EQ(r.path, path);
  EXPECT_EQ(ReadText(path), "old");
  ASSERT_TRUE(WriteWholeFile(path, Text("new"), {.replaceProtected = true}));
  EXPECT_EQ(ReadText(path), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  // A file of someone else's that the mode keeps from us.
  if (::geteuid() != 0) return;
  const std::string theirs = dir.WriteText("theirs.mld", "old");
  ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);
  ASSERT_EQ(::chmod((dir / "").c_str(), 0777), 0);
  const int status = RunAs(65534, [&] {
    const IoResult refused = WriteWholeFile(theirs, Text("new"));
    return refused.problem == IoProblem::WriteProtected && InspectOutput(theirs).writeProtected ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadText(theirs), "old");
}

// A failed write is a value: its kind, the name written to and the errno.
TEST(OutputFile, AFailureCarriesItsKindThePathAndTheErrno) {
  const TempDir dir;
  const std::string file = dir.WriteText("f.mld", "old");
  struct Case {
    std::string path;
    IoProblem problem;
    int code;
  } cases[] = {
      {dir / "no/such/folder.mld", IoProblem::System, ENOENT},
      {file + "/inside.mld", IoProblem::System, ENOTDIR},
      {dir / "", IoProblem::IsFolder, EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const IoResult r = WriteWholeFile(c.path, Text("new"));
    EXPECT_FALSE(r);
    EXPECT_EQ(r.problem, c.problem);
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.error, "");  // worded by each program, not here
  }
  const IoResult kept = OutputFile().Open(file, {.keepExisting = true});
  EXPECT_EQ(kept.code, EEXIST);
  EXPECT_EQ(kept.path, file);
  EXPECT_EQ(ReadText(file), "old");
}

// In a sticky folder anybody may write to, a link of another user's is not
// followed: it could point a write of ours at any file of ours.
TEST(OutputFile, LinksInASharedFolderAreFollowedOnlyWhenTheyAreOurs) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a link of another user's needs root";
  const TempDir dir;
  const std::string secret = dir.WriteText("secret", "root's");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const std::string shared = dir / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  struct Case {
    const char* name;
    uid_t owner;
    bool followed;
  } cases[] = {{"nobodys.mid", 65534, false}, {"roots.mid", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string link = shared + "/" + c.name;
    ASSERT_EQ(::symlink(secret.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), c.owner, c.owner), 0);
    const IoResult r = WriteWholeFile(link, Text("MThd"));
    if (c.followed) {
      EXPECT_TRUE(r) << r.error;
      EXPECT_EQ(ReadText(secret), "MThd");
      EXPECT_TRUE(fs::is_symlink(link));
    } else {
      EXPECT_EQ(r.problem, IoProblem::UnsafeLink);
      EXPECT_EQ(r.owner, "nobody");
      EXPECT_EQ(r.path, link);
      EXPECT_EQ(ReadText(secret), "root's");
      EXPECT_EQ(InspectOutput(link).refusal.problem, IoProblem::UnsafeLink);
    }
  }
  // Outside a shared folder anybody's link is followed.
  const std::string plain = dir / "plain.mid";
  ASSERT_EQ(::symlink(secret.c_str(), plain.c_str()), 0);
  ASSERT_EQ(::lchown(plain.c_str(), 65534, 65534), 0);
  EXPECT_TRUE(WriteWholeFile(plain, Text("again")));
  EXPECT_EQ(ReadText(secret), "again");
}

// The programs read only regular files, and a FIFO must not make them wait
// for a writer that never comes.
TEST(ReadFile, RegularFilesOnlyRefusesSpecialFilesAtOnce) {
  const TempDir dir;
  const std::string fifo = dir / "pipe.mld";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    IoProblem problem;
  } cases[] = {{fifo, IoProblem::NotRegularFile},
               {"/dev/null", IoProblem::NotRegularFile},
               {dir / "", IoProblem::IsFolder},
               {dir / "missing.mld", IoProblem::System},
               {dir.WriteText("empty.mld", ""), IoProblem::Empty}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto read = std::async(std::launch::async, [&] { return ReadFile(c.path, {.regularFilesOnly = true}); });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the read waited";
    const ReadResult r = read.get();
    EXPECT_FALSE(r.status);
    EXPECT_EQ(r.status.problem, c.problem);
  }
  const ReadResult ok = ReadFile(dir.WriteText("a.mml", "cde"), {.regularFilesOnly = true});
  EXPECT_TRUE(ok.status);
  EXPECT_EQ(ok.bytes, Text("cde"));
}

}  // namespace
}  // namespace tonbo
