// WriteMml on a stream of grid items or raw bytes with state fields drawn
// from the data:
// the text stays within 0x20000 bytes, always closes its last track, and
// reads back through ReadMml.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string_view>

#include "core/mml_reader.h"
#include "core/mml_writer.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  tonbo::ConversionState state;
  state.Transpose = fdp.ConsumeIntegral<int>();
  state.Speed = fdp.ConsumeIntegral<int>();
  state.Tempo = fdp.ConsumeIntegral<int>();
  // A short time base writes many tokens per item and so the longest
  // texts: those are full_streams_fuzz's.
  state.WholeNoteTicks = fdp.ConsumeIntegralInRange(240, 3840);
  state.JoinShortRests = fdp.ConsumeIntegralInRange(0, 2);
  state.NoSubSixteenth = fdp.ConsumeIntegralInRange(0, 2);
  const auto title = fdp.ConsumeBytes<uint8_t>(fdp.ConsumeIntegralInRange(0, 300));
  state.Title.Assign(std::span<const uint8_t>(title));

  static tonbo::MelodyStream stream;  // kept from run to run, as the others
  tonbo::fuzz_support::FillGridStream(fdp, stream);

  static tonbo::OutputBuffer out;
  tonbo::WriteMml(state, tonbo::ExportSettings{}, stream, out);
  if (out.length() > tonbo::kBufferCapacity) std::abort();
  const auto text = out.view();
  if (text.size() < 3 || std::string_view(reinterpret_cast<const char*>(text.data() + text.size() - 3), 3) != "\r\n}")
    std::abort();

  tonbo::ConversionState back;
  static tonbo::MelodyStream read;
  tonbo::ReadMml(back, text, read);
  return 0;
}
