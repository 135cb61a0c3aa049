// The MIDI reader on arbitrary bytes: the first byte picks the detail
// settings, the rest is the file. Files longer than the stream holds have a
// target of their own (midi_long_inputs_fuzz), so that these runs stay quick.
#include "fuzz/midi_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return midi_reader_check::CheckMidiReading(data, size, false);
}
