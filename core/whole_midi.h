#pragma once
// The whole reading of a melody: a Standard MIDI File of every channel,
// chord and tempo change the melody's file holds, for playing, rendering
// and converting to MIDI. The line reading (the melody stream) stays what
// the editor and the handset writers use; a format whose file holds one
// line a part needs no whole reading and is played through the stream.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tonbo {

// The most MIDI a whole reading writes: a longer melody is cut where it
// would pass this, and says so.
inline constexpr std::size_t kWholeMidiLimit = std::size_t(8) << 20;

struct WholeMidi {
  std::vector<uint8_t> midi;
  int64_t notes = 0;           // notes in `midi`
  int64_t notesInMelody = 0;   // notes the melody holds: more than `notes` only when it was cut
  double seconds = 0;          // the length of `midi`
  double secondsInMelody = 0;  // the melody's own length
  bool cut = false;            // cut at kWholeMidiLimit (or at the longest time a MIDI file can say)
  bool voiceData = false;      // voice or device data passed over, unplayed
  // Events MIDI has no word for, dropped: what they are and how many.
  std::vector<std::pair<std::string, int>> dropped;
};

// A format's whole reading of its file's bytes (after any mail decoding).
using WholeReaderFn = void (*)(std::span<const uint8_t> in, WholeMidi& out);

}  // namespace tonbo
