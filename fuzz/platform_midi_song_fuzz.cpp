// The MIDI file reader of the sequencer on arbitrary bytes: it must stay in
// bounds, end, keep its memory bounded and give a song the sequencer can
// walk (events in time order, within the length, system exclusive data
// inside its buffer).
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/midi_song.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> in(data, size);
  for (int rate : {8000, 48000, 96000}) {
    tonbo::MidiSong song;
    if (!tonbo::ParseMidiSong(in, rate, song).empty()) continue;
    int64_t last = 0;
    for (const tonbo::MidiEvent& e : song.events) {
      if (e.frame < last || e.frame > song.lengthFrames) std::abort();
      if (e.status < 0x80 || (e.status > 0xEF && e.status != 0xF0)) std::abort();
      if (e.data1 > 0x7F || e.data2 > 0x7F) std::abort();
      if (uint64_t(e.sysexOffset) + e.sysexLength > song.sysex.size()) std::abort();
      last = e.frame;
    }
    if (song.lengthMs < 0 || song.lengthMs > tonbo::kMaxSongMs) std::abort();
  }
  return 0;
}
