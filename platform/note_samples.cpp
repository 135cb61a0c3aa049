/*
 * Maps a pitch, or a resource name ending in one, to its embedded bytes; the name lookup only
 * parses the number and leaves the range check to the pitch lookup.
 */
#include "platform/note_samples.h"

#include <array>
#include <charconv>

namespace tonbo {

extern const std::array<std::span<const uint8_t>, 60> kNoteSampleWaves;

std::span<const uint8_t> NoteSampleOfPitch(int pitch) {
  const int i = pitch - kFirstNoteSample;
  if (i < 0 || i >= kNoteSampleCount) return {};
  return kNoteSampleWaves[std::size_t(i)];
}

std::span<const uint8_t> FindNoteSample(std::string_view name) {
  constexpr std::string_view kPrefix = "SOUND";
  if (name.substr(0, kPrefix.size()) != kPrefix) return {};
  const std::string_view digits = name.substr(kPrefix.size());
  int pitch = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pitch);
  // The digits must fill the whole rest of the name, so "SOUND060" and "SOUND60x" both give an
  // empty span.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || digits[0] == '0') return {};
  return NoteSampleOfPitch(pitch);
}

}  // namespace tonbo
