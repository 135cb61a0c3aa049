#pragma once
// The writers against their code at an earlier revision, taken from git:
// fuzz/CMakeLists.txt builds that revision's core/ and formats/ into the
// library tonbo_earlier with the namespace tonbo renamed tonbo_earlier, so
// that both versions link into one target. earlier_writers.cpp is built on
// both sides: each side draws a writer's input from the same fuzz data with
// the same draw code and writes it with its own writer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace tonbo::fuzz_support {

// The writers compared (plain numbers, the same on both sides).
inline constexpr int kAlsWriter = 0, kJskyWriter = 1, kMozioWriter = 2;

// Draws the input of `writer` from the data as its fuzz targets draw it
// (stream, state and settings) and writes it. `stream` and `output` then
// show the stream drawn and the bytes written, until the next call.
void DrawAndWrite(int writer, std::span<const uint8_t> data, std::span<const uint8_t>& stream,
                  std::span<const uint8_t>& output);

}  // namespace tonbo::fuzz_support

// The same function built from the earlier revision.
namespace tonbo_earlier::fuzz_support {
void DrawAndWrite(int writer, std::span<const uint8_t> data, std::span<const uint8_t>& stream,
                  std::span<const uint8_t>& output);
}  // namespace tonbo_earlier::fuzz_support

namespace tonbo::fuzz_support {

// Aborts unless both versions drew the same stream and wrote the same
// bytes; says where the output first differs.
inline int CompareWithEarlier(int writer, const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> in(data, size);
  std::span<const uint8_t> stream, output, earlierStream, earlierOutput;
  DrawAndWrite(writer, in, stream, output);
  tonbo_earlier::fuzz_support::DrawAndWrite(writer, in, earlierStream, earlierOutput);
  if (!std::ranges::equal(stream, earlierStream)) {
    std::fprintf(stderr, "the two versions drew different streams from the same data\n");
    std::abort();
  }
  if (!std::ranges::equal(output, earlierOutput)) {
    const auto [a, b] = std::ranges::mismatch(output, earlierOutput);
    std::fprintf(stderr, "output differs from the earlier code's at byte %zu (lengths %zu and %zu)\n",
                 std::size_t(a - output.begin()), output.size(), earlierOutput.size());
    std::abort();
  }
  return 0;
}

}  // namespace tonbo::fuzz_support
