// The temporary file: made in the folder asked for, its whole content
// replaced through the descriptor it was made with (a link or file put in
// place of its name takes nothing), left empty by a write that fails on a
// full disk, gone with the object.
#include "platform/temp_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/path_fixtures.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using test_support::Bytes;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::Text;

TEST(TempFile, RewriteReplacesTheWholeContent) {
  TempDir dir;
  std::string path;
  {
    TempFile file("rinka", ".mid", dir / "");
    ASSERT_TRUE(file) << file.error();
    path = file.path();
    EXPECT_EQ(path.rfind(".mid"), path.size() - 4);
    ASSERT_TRUE(file.Rewrite(Text("a longer melody")));
    ASSERT_TRUE(file.Rewrite(Text("short")));
    EXPECT_EQ(ReadFile(path), Text("short"));
    ASSERT_TRUE(file.Rewrite({}));
    EXPECT_TRUE(ReadFile(path).empty());
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TempFile, NothingPutInPlaceOfItsNameIsWritten) {
  TempDir dir;
  TempFile file("rinka", ".mid", dir / "");
  ASSERT_TRUE(file);
  const std::string victim = dir.WriteText("victim", "keep");
  ASSERT_EQ(::unlink(file.path().c_str()), 0);
  ASSERT_EQ(::symlink(victim.c_str(), file.path().c_str()), 0);
  ASSERT_TRUE(file.Rewrite(Text("melody")));
  EXPECT_EQ(ReadFile(victim), Text("keep"));
}

TEST(TempFile, AFolderThatCannotHoldItSaysWhy) {
  TempDir dir;
  TempFile file("rinka", ".mid", dir / "no/such/folder");
  EXPECT_FALSE(file);
  EXPECT_EQ(file.errorCode(), ENOENT);
  EXPECT_FALSE(file.Rewrite(Text("x")));
}

TEST(TempFile, AFullDiskIsReportedAndLeavesItEmpty) {
  TempDir dir;
  std::filesystem::create_directory(dir / "full");
  const int held = test_support::InFullFolder(dir / "full", [&] {
    TempFile file("rinka", ".mid", dir / "full");
    if (!file) return false;
    const IoResult r = file.Rewrite(Bytes(65536, 0x90));
    struct stat st {};
    return !r && r.code == ENOSPC && ::stat(file.path().c_str(), &st) == 0 && st.st_size == 0;
  });
  if (held < 0) GTEST_SKIP() << "no private file systems here (user namespaces)";
  EXPECT_EQ(held, 1);
}

}  // namespace
}  // namespace tonbo
