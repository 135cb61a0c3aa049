// WriteMml on an arbitrary stream with state fields drawn from the data:
// the text stays within 0x20000 bytes, always closes its last track, and
// reads back through ReadMml.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string_view>

#include "core/mml_reader.h"
#include "core/mml_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  tonbo::ConversionState state;
  state.Transpose = fdp.ConsumeIntegral<int>();
  state.Speed = fdp.ConsumeIntegral<int>();
  state.Tempo = fdp.ConsumeIntegral<int>();
  state.WholeNoteTicks = fdp.ConsumeBool() ? fdp.ConsumeIntegral<int>() : fdp.ConsumeIntegralInRange(1, 2000);
  state.JoinShortRests = fdp.ConsumeIntegralInRange(0, 2);
  state.NoSubSixteenth = fdp.ConsumeIntegralInRange(0, 2);
  const auto title = fdp.ConsumeBytes<uint8_t>(fdp.ConsumeIntegralInRange(0, 300));
  state.Title.Assign(std::span<const uint8_t>(title));

  tonbo::MelodyStream stream;
  const auto rest = fdp.ConsumeRemainingBytes<uint8_t>();
  stream.Assign(std::span<const uint8_t>(rest));

  tonbo::OutputBuffer out;
  tonbo::WriteMml(state, tonbo::ExportSettings{}, stream, out);
  if (out.length() > tonbo::kBufferCapacity) std::abort();
  const auto text = out.view();
  if (text.size() < 3 || std::string_view(reinterpret_cast<const char*>(text.data() + text.size() - 3), 3) != "\r\n}")
    std::abort();

  tonbo::ConversionState back;
  tonbo::MelodyStream read;
  tonbo::ReadMml(back, text, read);
  return 0;
}
