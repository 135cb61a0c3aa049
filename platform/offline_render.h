#pragma once
// Rendering a melody offline to a WAVE file, as fast as the CPU allows,
// through the same sequencer code that plays live.

#include <cstdint>
#include <string>

#include "core/converter.h"
#include "core/file_io.h"

namespace tonbo {

struct RenderReport {
  int64_t frames = 0;    // frames written
  int64_t melodyMs = 0;  // the melody's length (the file also holds the last notes sounding out)
};

// A MIDI file to a 16-bit stereo WAVE file at `rate`: the melody to its end,
// then until its last notes and their reverb have died away (at most 10 s).
IoResult RenderMidiToWave(const std::string& midiPath, const std::string& wavPath, int rate,
                          const std::string& soundFontSetting = {}, RenderReport* report = nullptr);

// The player's conversion of any melody into a temporary MIDI file (a MIDI
// file goes through unchanged): SilentTrack 1, the input read afresh.
IoResult ConvertForPlaying(Converter& player, const std::string& input, const std::string& midiPath);

// Any melody, converted as the player does, rendered as above.
IoResult RenderMelodyToWave(Converter& player, const std::string& input, const std::string& wavPath, int rate,
                            const std::string& soundFontSetting = {}, RenderReport* report = nullptr);

}  // namespace tonbo
