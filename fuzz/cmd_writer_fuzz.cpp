// WriteCmd on arbitrary streams with conversion state and export settings
// drawn from the data. The output buffer has room to spare, so the check
// sees whether the writer's own limits keep the file within 0x20000 bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "formats/cmd.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tonbo;
  using namespace tonbo::fuzz_support;
  FuzzedDataProvider f(data, size);
  ConversionState st;
  ExportSettings es;
  DrawFittingState(f, st);
  st.Tempo = Field(f, 0, 300);
  st.Title.Assign(std::string_view(f.ConsumeRandomLengthString(40)));
  DrawKeyTempoLimit(f, es);
  es.Title.Assign(std::string_view(f.ConsumeRandomLengthString(300)));

  static MelodyStream s;  // kept from run to run
  static OutputBuffer out(kBufferCapacity + 64);
  FillGridStream(f, s);
  WriteCmd(st, es, s, out);
  if (out.length() > kBufferCapacity || out.length() < 1) std::abort();
  return 0;
}
