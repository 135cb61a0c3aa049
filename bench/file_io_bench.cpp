// Whole-file reads of a 10 MB file (from the page cache after the first).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/file_io.h"

namespace tonbo {
namespace {

// Fills a temporary file once, outside the timed loop, then times ReadWholeFile on its path and
// removes it.
void BM_ReadWholeFile(benchmark::State& state) {
  std::string path = "/tmp/tonbo-bench-XXXXXX";
  // mkstemp replaces the X's in place, so path names the created file from here on.
  const int fd = mkstemp(path.data());
  if (fd < 0) return state.SkipWithError("no temporary file");
  const std::vector<uint8_t> bytes(10 << 20, 0x5A);
  // A short write also counts as failure: the byte rate below assumes 10 << 20 = 10485760 bytes
  // per iteration.
  const bool written = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  close(fd);
  if (!written) {
    unlink(path.c_str());
    return state.SkipWithError("temporary file not written");
  }
  for (auto _ : state) {
    auto got = ReadWholeFile(path);
    benchmark::DoNotOptimize(got);
  }
  unlink(path.c_str());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadWholeFile);

}  // namespace
}  // namespace tonbo
