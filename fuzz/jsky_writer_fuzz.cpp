// WriteJsky on arbitrary streams with arbitrary settings and state fields.
// The rewinds of the triplet groups always end, and the file always keeps
// room for its closing SI.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/conversion_state.h"
#include "formats/jsky.h"

namespace {

using namespace tonbo;

// Durations the handset grid knows, and a few it does not.
constexpr std::array<uint16_t, 16> kTicks{40, 80, 160, 320, 60, 120, 240, 480, 640, 720, 960, 20, 100, 30, 1200, 65535};

void FillStream(FuzzedDataProvider& fdp, MelodyStream& s) {
  s.Put16(fdp.ConsumeIntegral<uint16_t>());
  if (fdp.ConsumeBool()) {
    // Raw bytes: any item pattern, cut anywhere.
    const auto raw = fdp.ConsumeRemainingBytes<uint8_t>();
    s.PutBytes(std::span<const uint8_t>(raw.data(), std::min(raw.size(), kBufferCapacity - 2)));
    return;
  }
  // Items on the grid, so that groups, ties and limits are met often;
  // a repeat count lets small inputs fill the stream.
  while (fdp.remaining_bytes() > 0 && s.length() + 3 <= s.capacity()) {
    const uint8_t kind = fdp.ConsumeIntegral<uint8_t>();
    const int repeat = kind & 0x80 ? 1 + fdp.ConsumeIntegralInRange<int>(0, 4000) : 1;
    const uint8_t pitch = fdp.ConsumeIntegral<uint8_t>();
    const uint16_t ticks = kTicks[kind & 15];
    for (int i = 0; i < repeat && s.length() + 3 <= s.capacity(); ++i) {
      switch (kind >> 4 & 7) {
        case 0: s.Put(0xFF); break;
        case 1: s.Put(0xF0 + (pitch & 15)), s.Put(pitch); break;
        case 2: s.Put(0), s.Put16(ticks); break;
        default: s.Put(pitch > 0xEF ? 0x7F : pitch), s.Put16(ticks); break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  ConversionState state;
  ExportSettings settings;
  state.Tempo = fdp.ConsumeIntegral<int>();
  state.WholeNoteTicks = fdp.ConsumeBool() ? fdp.ConsumeIntegral<int>() : 960;
  state.TimeScale = fdp.ConsumeBool() ? fdp.ConsumeIntegral<int>() : 16;
  settings.KeyShift = fdp.ConsumeIntegral<int>();
  settings.Tempo = fdp.ConsumeIntegral<int>();
  settings.NoteLimit = fdp.ConsumeBool() ? fdp.ConsumeIntegral<int>() : fdp.ConsumeIntegralInRange<int>(0, 200);
  const auto title = fdp.ConsumeBytes<char>(fdp.ConsumeIntegralInRange<int>(0, 40));
  settings.Title.Assign(std::string_view(title.data(), title.size()));
  MelodyStream stream;
  FillStream(fdp, stream);

  // More room than the converter gives: the writer must never want it.
  OutputBuffer out(kBufferCapacity + 64);
  WriteJsky(state, settings, stream, out);
  const auto v = out.view();
  if (v.size() > kBufferCapacity || v.size() < 6 || v.back() != 0x0F) std::abort();
  return 0;
}
