// The WAVE reader of the tone voice on arbitrary bytes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto wave = tonbo::ParseWave(std::span<const uint8_t>(data, size));
  if (!wave) return 0;
  if (wave->samples.empty() || wave->samples.size() > size) std::abort();
  for (float v : wave->samples)
    if (!(v >= -1.0f && v <= 1.0f)) std::abort();
  return 0;
}
