// Whole-file reads: regular files of any size in one buffer of their size,
// pipes in pieces, and the failures a user is told about, as values.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <fstream>
#include <thread>

#include "core/file_io.h"
#include "core/system_reasons.h"
#include "tests/test_support.h"

extern "C" void* __libc_malloc(size_t);

namespace {
// The C allocator of this program is wrapped (operator new goes through it)
// to count the calls and the largest size while `counting` is set.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
std::atomic<std::size_t> largest{0};
}  // namespace

extern "C" void* malloc(size_t n) {
  if (counting.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (n > largest.load(std::memory_order_relaxed)) largest.store(n, std::memory_order_relaxed);
  }
  return __libc_malloc(n);
}

namespace tonbo {
namespace {

using test_support::Bytes;
using test_support::TempDir;

Bytes Pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 131 + i / 251);
  return b;
}

TEST(ReadWholeFile, ReadsRegularFilesWhole) {
  const TempDir dir;
  // Below, at and around the size the reader once grew its buffer by.
  for (std::size_t n :
       {std::size_t(1), std::size_t(65535), std::size_t(65536), std::size_t(65537), std::size_t(3 << 20) + 7}) {
    SCOPED_TRACE(n);
    const Bytes want = Pattern(n);
    const auto got = ReadWholeFile(dir.Write("f.bin", want));
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(*got == want);
  }
}

TEST(ReadWholeFile, ARegularFileTakesOneAllocationOfItsSize) {
  const TempDir dir;
  const std::string path = dir.Write("big.bin", Pattern(10 << 20));
  allocations = 0;
  largest = 0;
  counting = true;
  const auto got = ReadWholeFile(path);
  counting = false;
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->size(), std::size_t(10 << 20));
  EXPECT_EQ(allocations.load(), 1);
  EXPECT_EQ(largest.load(), std::size_t(10 << 20));
}

TEST(ReadWholeFile, ReadsAPipeToItsEnd) {
  const TempDir dir;
  const std::string path = dir / "fifo";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const Bytes want = Pattern(300000);
  std::thread writer([&] {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(want.data()), long(want.size()));
  });
  const auto got = ReadWholeFile(path);
  writer.join();
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(*got == want);
}

// A failed read is a value: its kind, the file and the errno, which each
// program words in its own language; in English, as tonbo says it.
TEST(ReadFile, AFailureCarriesItsKindThePathAndTheErrno) {
  const TempDir dir;
  ASSERT_EQ(::chmod((dir / "").c_str(), 0755), 0);
  const std::string file = dir.Write("f.bin", Bytes{1});
  const std::string loop = dir / "loop";
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  struct Case {
    std::string path;
    IoProblem problem;
    int code;
    std::string english;
  } cases[] = {
      {dir / "missing", IoProblem::System, ENOENT, "No such file or directory"},
      {dir / ".", IoProblem::IsFolder, EISDIR, "is a folder"},
      {dir.Write("empty", Bytes{}), IoProblem::Empty, 0, "file is empty"},
      {file + "/inside", IoProblem::System, ENOTDIR, "Not a directory"},
      {loop, IoProblem::System, ELOOP, "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ReadResult r = ReadFile(c.path);
    EXPECT_FALSE(r.status);
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_EQ(r.status.problem, c.problem);
    EXPECT_EQ(r.status.path, c.path);
    EXPECT_EQ(r.status.code, c.code);
    EXPECT_EQ(r.status.error, "");  // worded by each program, not here
    EXPECT_EQ(EnglishReason(r.status), c.english);
    EXPECT_FALSE(ReadWholeFile(c.path).has_value());
  }

  // A file the reader may not read (as nobody, should the tests run as
  // root, who may read anything).
  const std::string secret = dir.Write("secret", Bytes{1});
  ASSERT_EQ(::chmod(secret.c_str(), 0), 0);
  const auto denied = [&] {
    const IoResult r = ReadFile(secret).status;
    return r.problem == IoProblem::System && r.code == EACCES && r.path == secret ? 0 : 1;
  };
  EXPECT_EQ(::geteuid() == 0 ? test_support::RunAs(65534, denied) : denied(), 0);
}

}  // namespace
}  // namespace tonbo
