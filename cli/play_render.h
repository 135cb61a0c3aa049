#pragma once
// The terminal side of tonbo play and tonbo render: play melodies on the
// audio output, or render one to a WAVE file, through the player's
// conversion and the same sequencer as the player; the progress line,
// Ctrl+C and the messages are the commands' own.

#include <string>
#include <vector>

#include "core/converter.h"

namespace tonbo {

// Plays the melodies one after another. `player` is a Program::Player
// converter whose Velocity, Transpose, Speed and Program the caller has set.
// On a terminal shows each title and a progress line. Ctrl+C stops at once
// and returns 130. Without an audio device says so on stderr and returns 1;
// otherwise 0, or 1 when a file could not be read, converted or played (the
// others are still played). `soundFont` is the SoundFont setting, first in
// the search order.
int RunPlay(Converter& player, const std::vector<std::string>& inputs, bool terminal,
            const std::string& soundFont = {});

// Renders one melody to a 16-bit stereo WAVE file at `rate` Hz: 0, or 1 with
// a one-line message on stderr naming the file and the reason.
int RunRender(Converter& player, const std::string& input, const std::string& wavPath, int rate,
              const std::string& soundFont = {});

}  // namespace tonbo
