#pragma once
// The terminal side of tonbo play and tonbo render: play melodies on the
// audio output, or render one to a WAVE file, through the player's
// conversion and the same sequencer as the player; the progress line,
// Ctrl+C and the messages are the commands' own.

#include <string>
#include <vector>

#include "cli/options.h"
#include "core/converter.h"
#include "platform/sequencer.h"

namespace tonbo {

struct SoundSettings {
  std::string soundFont;  // --soundfont: first in the search order
  float gain = kDefaultSynthGain;
};

// A SoundFont named by --soundfont or TONBO_SOUNDFONT must be there: true,
// or false with one line on stderr naming it and why it cannot be used.
bool NamedSoundFontsReadable(const std::string& soundFont);

// Plays the melodies one after another. `player` is a Program::Player
// converter whose Velocity, Transpose, Speed and Program the caller has set;
// `read` says how the inputs are read. On a terminal shows each title and
// a progress line. Ctrl+C stops at once and returns 130. Without an audio
// device says so on stderr and returns 1; otherwise 0, or 1 when a file
// could not be read, converted or played (the others are still played).
int RunPlay(Converter& player, const cli::ReadOptions& read, const std::vector<std::string>& inputs, bool terminal,
            const SoundSettings& sound = {});

// Renders one melody to a 16-bit stereo WAVE file at `rate` Hz (`wavPath`
// "-": standard output), under the write contract of core/file_io with
// `write`: 0, or 1 with a one-line message on stderr naming the file and
// the reason. A terminal shows the progress on stderr.
int RunRender(Converter& player, const cli::ReadOptions& read, const std::string& input, const std::string& wavPath,
              int rate, const SoundSettings& sound = {}, const WriteOptions& write = {});

}  // namespace tonbo
