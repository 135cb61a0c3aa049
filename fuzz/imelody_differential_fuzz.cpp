// The i-melody reader against the first layout's rules: on every input
// that meets none of the later constructs the two give the same stream and
// the same facts, byte for byte. Half of the inputs are files our writer
// makes from the data, which must meet no later construct at all.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "formats/imelody_reader.h"
#include "formats/imelody_writer.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/imelody_first_layout.h"

using namespace tonbo;

namespace {

bool SameFacts(const ConversionState& a, const ConversionState& b) {
  return a.Tempo == b.Tempo && a.TrackCount == b.TrackCount && a.Title.bytes == b.Title.bytes &&
         a.Author.bytes == b.Author.bytes && a.TransferProhibited == b.TransferProhibited &&
         a.WholeNoteTicks == b.WholeNoteTicks && a.QuarterTicks == b.QuarterTicks && a.LeadingRest == b.LeadingRest &&
         a.MinPitch == b.MinPitch && a.MaxPitch == b.MaxPitch && a.NoteCount == b.NoteCount &&
         a.TrackOffset == b.TrackOffset;
}

// A file of our writer: the stream and the settings drawn from the data.
void WriterFile(FuzzedDataProvider& f, OutputBuffer& out) {
  ConversionState state;
  ExportSettings settings;
  fuzz_support::DrawFittingState(f, state);
  fuzz_support::DrawKeyTempoLimit(f, settings);
  settings.Instrument = f.ConsumeIntegralInRange(0, 300);
  settings.CopyProhibit = f.ConsumeBool();
  settings.Title.Assign(f.ConsumeBytes<uint8_t>(f.ConsumeIntegralInRange(0, 300)));
  MelodyStream stream;
  fuzz_support::FillGridStream(f, stream);
  WriteMld(state, settings, stream, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // A file ("melo" first) is read as it is; other data start with a mode
  // byte: bit 0 a file of our writer, bit 1 the detail cuts.
  const bool raw = data[0] == 'm';
  const uint8_t mode = raw ? 0 : data[0];
  FuzzedDataProvider f(data + 1, size - 1);
  ConversionState start;
  if (mode & 2) {
    start.LowNoteCut = f.ConsumeIntegralInRange(0, 127);
    start.ShortNoteCut = f.ConsumeIntegralInRange(0, 255);
  }
  OutputBuffer written;
  std::span<const uint8_t> file(data, size);
  const bool ours = mode & 1;
  if (ours) {
    WriterFile(f, written);
    file = written.view();
  } else if (!raw) {
    file = file.subspan(size - f.remaining_bytes());
  }

  ConversionState now = start, before = start;
  MelodyStream a, b;
  const unsigned later = ReadMldNoting(now, file, a);
  if (ours && later != 0) std::abort();
  if (later != 0) return 0;
  first_layout::ReadMld(before, file, b);
  if (a.length() != b.length() || std::memcmp(a.view().data(), b.view().data(), a.length()) != 0) std::abort();
  if (!SameFacts(now, before)) std::abort();
  return 0;
}
