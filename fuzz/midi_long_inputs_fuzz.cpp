// The MIDI reader on files longer than the stream holds: the bytes after the
// first repeated to 0x30000, reaching the stream's limits and the format-0
// passes over big tracks. These runs are long, so they have a target of
// their own and midi_reader_fuzz stays quick.
#include "fuzz/midi_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return midi_reader_check::CheckMidiReading(data, size, true);
}
