#pragma once
// The editor's per-note WAVE resources "SOUND60".."SOUND119", embedded in
// the program: complete RIFF WAVE files, PCM, one channel, 16 bits,
// kNoteSampleRate samples per second, each a looped sine of its note
// (platform/note_wave.h).

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/note_wave.h"

namespace tonbo {

inline constexpr int kFirstNoteSample = 60;
inline constexpr int kNoteSampleCount = 60;

// The resource "SOUND<pitch>" for pitch 60..119; empty for other names.
std::span<const uint8_t> FindNoteSample(std::string_view name);
// The resource of a pitch 60..119; empty otherwise.
std::span<const uint8_t> NoteSampleOfPitch(int pitch);

}  // namespace tonbo
