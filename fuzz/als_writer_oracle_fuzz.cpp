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
  static MelodyStream s;  // kept from run to run
  static OutputBuffer out(kBufferCapacity + 64), before(kBufferCapacity + 64);
  DrawAlsWriterInput(f, st, es, s);
  WriteAls(st, es, s, out);
  oracle::WriteAls(st, es, s, before);
  CheckSameBytes(out, before);
  return 0;
}
