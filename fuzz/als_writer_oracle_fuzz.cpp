// The ALS writer against a copy of its earlier code: the same bytes from
// the same stream, state and settings, drawn as als_writer_fuzz draws them.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "formats/als.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/oracle/als.inc"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tonbo;
  using namespace tonbo::fuzz_support;
  FuzzedDataProvider f(data, size);
  ConversionState st;
  ExportSettings es;
  DrawFittingState(f, st);
  DrawKeyTempoLimit(f, es);
  es.AlsTieToRest = Field(f, 0, 1);
  es.AlsRestBetweenRepeats = Field(f, 0, 1);
  es.AlsApproxTriplets = Field(f, 0, 1);
  es.Title.Assign(std::string_view(f.ConsumeRandomLengthString(300)));
  static MelodyStream s;  // kept from run to run
  static OutputBuffer out(kBufferCapacity + 64), before(kBufferCapacity + 64);
  FillGridStream(f, s);
  WriteAls(st, es, s, out);
  oracle::WriteAls(st, es, s, before);
  CheckSameBytes(out, before);
  return 0;
}
