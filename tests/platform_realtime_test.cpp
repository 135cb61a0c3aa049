// What runs on the audio thread never allocates: the C allocator of this
// program is wrapped to count calls while a block renders (operator new goes
// through it too), and the sequencer and the tone voice are driven through
// every kind of change.
//
// FluidSynth as Debian builds it renders its voices inside an OpenMP
// parallel region even with one core, and the OpenMP runtime allocates its
// team with memalign on each render call: that one is counted apart and
// only reported.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <vector>

#include "platform/sequencer.h"
#include "platform/temp_file.h"
#include "platform/tone_voice.h"
#include "tests/platform_fixtures.h"

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);

namespace {
// The one piece of mutable process state here: the allocator wrapper's count.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> alignedAllocations{0};
void Count(std::atomic<long>& counter = allocations) {
  if (counting.load(std::memory_order_relaxed)) counter.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" void* malloc(size_t n) {
  Count();
  return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
  Count();
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
  Count();
  return __libc_realloc(p, n);
}
extern "C" void* memalign(size_t alignment, size_t n) {
  Count(alignedAllocations);
  return __libc_memalign(alignment, n);
}

namespace tonbo {
namespace {

using testing::Smf;
using testing::Track;

template <typename Source>
long AllocationsWhileMixing(Source& source, int blocks, const std::function<void(int)>& between) {
  std::vector<float> out(2 * 128);
  allocations = 0;
  alignedAllocations = 0;
  for (int i = 0; i < blocks; ++i) {
    between(i);
    counting = true;
    source.Mix(out.data(), 128);
    counting = false;
  }
  return allocations.load();
}

TEST(RealTime, TheSequencerRendersWithoutAllocating) {
  if (::access(testing::kTimGM6mb, R_OK) != 0) GTEST_SKIP() << "TimGM6mb is not installed";
  // Several channels, programs, controllers, pitch bends and a GM reset.
  Track t;
  t.Tempo(0, 400000).Event(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  for (int i = 0; i < 200; ++i) {
    const uint8_t ch = uint8_t(i % 10);
    t.Event(0, {uint8_t(0xC0 | ch), uint8_t(i % 128)})
        .Event(0, {uint8_t(0xB0 | ch), 7, uint8_t(60 + i % 60)})
        .Event(0, {uint8_t(0xE0 | ch), 0, uint8_t(i % 128)})
        .Event(0, {uint8_t(0x90 | ch), uint8_t(40 + i % 50), 100})
        .Event(0, {0x99, uint8_t(35 + i % 40), 110})
        .Event(60, {uint8_t(0x80 | ch), uint8_t(40 + i % 50), 0});
  }
  TempFile file("realtime", ".mid");
  testing::WriteBytes(file.path(), Smf(0, 480, {t.End(0)}));
  Sequencer s(48000, testing::kTimGM6mb);
  ASSERT_TRUE(s.Open(file.path()));
  ASSERT_TRUE(s.Play());
  // Play, stop, seek and play again (resending the controllers), reach the end.
  const long n = AllocationsWhileMixing(s, 4000, [&](int i) {
    if (i == 500) s.Stop();
    if (i == 600) s.Seek(2000);
    if (i == 601) s.Play();
  });
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(s.TakeCompletion());
  ::testing::Test::RecordProperty("openmp_team_allocations", int(alignedAllocations.load()));
}

TEST(RealTime, TheToneVoiceRendersWithoutAllocating) {
  ToneVoice voice(48000);
  NoteSounds notes(voice);
  const long n = AllocationsWhileMixing(voice, 5000, [&](int i) {
    if (i % 7 == 0) notes.NoteSound(i % 11 == 0 ? 0 : 60 + i % 56);
  });
  EXPECT_EQ(n, 0);
  EXPECT_EQ(alignedAllocations.load(), 0);
}

}  // namespace
}  // namespace tonbo
