// The writers on full streams: grid items or raw bytes drawn as their own
// targets draw them, repeated until the stream is full, so that every
// writer meets its output limits. The first byte picks the writer. Each
// file must stay within 0x20000 bytes (its buffer has room to spare) and
// keep its closing bytes. These runs are long, so they have a target of
// their own and the writers' own targets stay quick.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/editor_part.h"
#include "core/midi_writer.h"
#include "core/mml_writer.h"
#include "formats/als.h"
#include "formats/cmd.h"
#include "formats/jsky.h"
#include "formats/mld_writer.h"
#include "formats/mozio.h"
#include "formats/pmd.h"
#include "fuzz/fuzz_support.h"
#include "tests/midi_support.h"

using namespace tonbo;
using namespace tonbo::fuzz_support;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool EndsWith(std::span<const uint8_t> v, std::string_view end) {
  if (v.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i)
    if (v[v.size() - end.size() + i] != uint8_t(end[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzedDataProvider fdp(data + 1, size - 1);
  ConversionState state;
  ExportSettings settings;
  DrawGridWriterFields(fdp, state, settings);
  state.JoinShortRests = fdp.ConsumeIntegralInRange(0, 1);
  state.NoSubSixteenth = fdp.ConsumeIntegralInRange(0, 1);
  settings.AlsTieToRest = fdp.ConsumeIntegralInRange(0, 1);
  settings.AlsRestBetweenRepeats = fdp.ConsumeIntegralInRange(0, 1);
  settings.AlsApproxTriplets = fdp.ConsumeIntegralInRange(0, 1);
  settings.AllowTripletSixteenths = fdp.ConsumeIntegralInRange(0, 1);
  settings.Title.Assign(fdp.ConsumeBytes<uint8_t>(fdp.ConsumeIntegralInRange(0, 40)));
  static MelodyStream stream;  // kept from run to run, as the output
  static OutputBuffer out(kBufferCapacity + 64);
  FillGridStream(fdp, stream);
  RepeatToFull(stream, 2);

  const auto v = [&] { return out.view(); };
  switch (data[0] % 9) {
    case 0:
      WriteAls(state, settings, stream, out);
      Check(v().size() >= 6 && v()[0] == 0xE1 && v().back() == 0xFF);
      break;
    case 1:
      WriteCmd(state, settings, stream, out);
      Check(!v().empty());
      break;
    case 2:
      WriteJsky(state, settings, stream, out);
      Check(v().size() >= 6 && v().back() == 0x0F);
      break;
    case 3:
      WritePmd(state, settings, stream, out);
      Check(v().size() >= 15 && v()[2] == uint8_t(v().size() - 4) && v()[3] == uint8_t((v().size() - 4) >> 8));
      Check(EndsWith(v(), std::string_view("\x80\x01\x00", 3)));
      break;
    case 4:
      WriteMozio(state, settings, stream, out);
      Check(v().size() >= 6 && v().back() == '>');
      break;
    case 5:
      WriteMml(state, settings, stream, out);
      Check(EndsWith(v(), "\r\n}"));
      break;
    case 6:
      state.TrackCount = fdp.ConsumeIntegralInRange(0, 20);
      WriteMidi(state, settings, stream, out);
      Check(midi_support::ParseSmf(v(), nullptr, true, 3).empty());
      break;
    case 7:
      WriteMld(state, settings, stream, out);
      Check(v().size() >= 52);
      break;
    default:
      WriteEditorPart(state, settings, stream, out);
      Check(v().size() % 2 == 1 && v().size() <= 131071);
      break;
  }
  Check(v().size() <= kBufferCapacity);
  return 0;
}
