// The MIDI reader against its earlier code on files as drawn and on raw
// bytes; files repeated to the stream's limits have a target of their own
// (midi_long_inputs_oracle_fuzz), so that these runs stay quick.
#include "fuzz/midi_reader_oracle_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return midi_reader_oracle_check::CheckAgainstOracle(data, size, false);
}
