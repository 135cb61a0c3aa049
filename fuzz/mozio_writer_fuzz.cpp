// WriteMozio on an arbitrary stream with export settings and conversion
// state fields drawn from the data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "core/byte_reader.h"
#include "formats/mozio.h"

using namespace tonbo;

namespace {

// The cast brings the sign back: bytes FF FE give -2. When ReadBE has no value the result is 0.
int Signed16(ByteReader& r) { return int16_t(r.ReadBE(2).value_or(0)); }
// Gives 0 at the end of the data, so a short input still fills every setting.
int Byte(ByteReader& r) { return r.AtEnd() ? 0 : r.Next(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader r(std::span<const uint8_t>(data, size));
  ExportSettings settings;
  ConversionState state;
  settings.KeyShift = int8_t(Byte(r));
  settings.Tempo = Signed16(r);
  settings.NoteLimit = Signed16(r);
  const int flags = Byte(r);
  settings.CopyProhibit = flags & 1;
  settings.AllowTripletSixteenths = (flags >> 1) & 1;
  // The limit's two bytes are already read, so this flag does not shift the fields after it. Flags
  // 8 and 16 do, as they decide whether bytes are read at all.
  if (flags & 4) settings.NoteLimit = 0;
  state.Tempo = Signed16(r);
  state.WholeNoteTicks = (flags & 8) ? Signed16(r) : 960;
  state.TimeScale = (flags & 16) ? int8_t(Byte(r)) : 16;
  settings.Title.Assign(r.Take(std::size_t(Byte(r) % 40)));

  static MelodyStream stream;  // kept from run to run
  stream.Assign(r.Take(r.remaining()));
  static OutputBuffer out;
  WriteMozio(state, settings, stream, out);

  const auto text = out.view();
  if (text.size() > kBufferCapacity) std::abort();
  const std::string_view s(reinterpret_cast<const char*>(text.data()), text.size());
  // An empty text fails the first test, so back() is not reached on it.
  if (s.substr(0, 5) != "<MEL=" || s.back() != '>') std::abort();
  return 0;
}
