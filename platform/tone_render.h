#pragma once
// The editor's own sound rendered offline into a file: its note tones (the
// tone voice with the 60 note sounds, as the editor plays them), step by
// step, as 16-bit stereo WAVE or FLAC (platform/audio_file.h). A step is a
// note, a rest or a tie lasting a whole number of milliseconds, as the
// editor's playback times its steps: step n starts at the sum of the steps
// before it, with the tone voice's own hand-over at a zero crossing.

#include <cstdint>
#include <span>
#include <string>

#include "core/file_io.h"
#include "platform/audio_file.h"

namespace tonbo {

struct ToneStep {
  // 0 a rest, 1 a tie (the sound before it goes on), 2..127 a note: 60..115
  // sound, the others are silent, as in the editor.
  int pitch = 0;
  int64_t ms = 0;
};

struct ToneRenderOptions {
  int rate = 44100;
  AudioFileType type = AudioFileType::Wav;
  WriteOptions write;
};

// After the last step the sound stops as Stop stops it (at its next zero
// crossing, or with a short fade), which the file holds to its end.
inline constexpr int64_t kToneTailMs = 20;

// The steps into a file at `path`: as long as the steps, and kToneTailMs.
IoResult RenderTones(std::span<const ToneStep> steps, const std::string& path, const ToneRenderOptions& options);

}  // namespace tonbo
