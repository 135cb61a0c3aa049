// The one-track readers (ALS, chara-melody) on inputs longer than their
// stream holds: the data after the first byte repeated to 0x30000 bytes,
// read with the cuts the first byte picks. The stream must stop, whole,
// within its bound. These runs are long, so they have a target of their own
// and the readers' own targets stay quick.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/als.h"
#include "formats/cmd.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tonbo;
  if (size < 2) return 0;
  static std::vector<uint8_t> in;  // kept from run to run, as the stream
  static MelodyStream s;
  in.assign(data + 1, data + size);
  fuzz_support::RepeatTo(in, 0x30000);
  ConversionState st;
  st.LowNoteCut = (data[0] >> 1 & 3) * 30;
  st.ShortNoteCut = (data[0] >> 3) * 8;
  const fuzz_support::ReadFn read = data[0] & 1 ? ReadCmd : ReadAls;
  read(st, in, s);
  fuzz_support::CheckOneTrackStream(st, s);
  return 0;
}
