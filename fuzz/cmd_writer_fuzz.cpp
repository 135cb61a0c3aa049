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
#include "formats/chara_melody.h"

namespace {

// Mostly sensible values, sometimes anything.
int Field(FuzzedDataProvider& f, int lo, int hi) {
  return f.ConsumeBool() ? f.ConsumeIntegralInRange(lo, hi) : f.ConsumeIntegral<int>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tonbo;
  FuzzedDataProvider f(data, size);
  ConversionState st;
  ExportSettings es;
  st.WholeNoteTicks = Field(f, 1, 3840);
  st.TimeScale = f.ConsumeBool() ? 16 : f.ConsumeIntegral<int>();
  st.JoinShortRests = Field(f, 0, 1);
  st.NoSubSixteenth = Field(f, 0, 1);
  st.Tempo = Field(f, 0, 300);
  st.Title.Assign(std::string_view(f.ConsumeRandomLengthString(40)));
  es.KeyShift = Field(f, -36, 36);
  es.Tempo = Field(f, 0, 300);
  es.NoteLimit = Field(f, 0, 2048);
  es.Title.Assign(std::string_view(f.ConsumeRandomLengthString(300)));
  const bool fill = f.ConsumeBool();
  const std::vector<uint8_t> items = f.ConsumeRemainingBytes<uint8_t>();

  auto* s = new MelodyStream;
  s->Put16(120);
  s->PutBytes(items);
  while (fill && !items.empty() && s->length() < s->capacity()) s->PutBytes(items);
  auto* out = new OutputBuffer(kBufferCapacity + 64);
  WriteCmd(st, es, *s, *out);
  if (out->length() > kBufferCapacity || out->length() < 1) std::abort();
  delete out;
  delete s;
  return 0;
}
