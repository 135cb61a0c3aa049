#pragma once
// The player's key, speed and volume on a MIDI file as it is: what rinka
// and tonbo do to a MIDI file, and to the whole reading of a melody, before
// it is played, rendered or written. At the written settings the file is
// copied byte for byte; otherwise every event stays where it is and only
// the numbers change, so nothing else of the file is lost.

#include <cstdint>
#include <span>
#include <vector>

#include "core/conversion_state.h"

namespace tonbo {

struct MidiPlaySettings {
  int key = 0;       // semitones added to every note but the drums' (MIDI channel 10)
  int speed = 16;    // tempo factor in sixteenths: every tempo times speed / 16
  int volume = 100;  // percent of each note-on's velocity (at most 127)
  bool AsWritten() const { return key == 0 && speed == 16 && volume == 100; }
};

// The player's settings as the conversion state holds them: Transpose,
// Speed (16 outside 1..255, as the MIDI writer takes it) and Velocity.
MidiPlaySettings PlaySettingsOf(const ConversionState& state);

// `midi` with the settings applied into `out`. A file without a tempo at
// its start gets one there when the speed changes; a time-code file keeps
// its speed; bytes that hold no MIDI file are copied as they are.
void ApplyPlaySettings(std::span<const uint8_t> midi, const MidiPlaySettings& settings, std::vector<uint8_t>& out);

}  // namespace tonbo
