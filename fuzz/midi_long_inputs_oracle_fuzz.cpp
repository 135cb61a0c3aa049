// The MIDI reader against its earlier code on built files whose events are
// repeated to reach the stream's limits and the format-0 passes over big
// tracks. These runs are long, so they have a target of their own and
// midi_reader_oracle_fuzz stays quick.
#include "fuzz/midi_reader_oracle_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return midi_reader_oracle_check::CheckAgainstOracle(data, size, true);
}
