// The i-melody writer on arbitrary streams, export settings and state
// fields: the output stays within 0x20000 bytes and its length fields agree
// with what was written, and the reader meets none of the later layout's
// constructs in it (our files keep to the first layout); the mail text
// stays within its buffer.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/format_table.h"
#include "formats/mld_reader.h"
#include "formats/mld_writer.h"

using namespace tonbo;

namespace {

// Takes fields from the front of the fuzz data; zeros once it runs out.
struct Fields {
  std::span<const uint8_t> d;
  uint8_t U8() {
    if (d.empty()) return 0;
    const uint8_t v = d[0];
    d = d.subspan(1);
    return v;
  }
  int S16() { return int16_t(uint16_t(U8() << 8 | U8())); }
  int S32() { return int32_t(uint32_t(S16()) << 16 | uint16_t(S16())); }
};

uint32_t Be32(std::span<const uint8_t> b, std::size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fields f{{data, size}};
  ConversionState state;
  ExportSettings settings;
  const uint8_t flags = f.U8();
  state.JoinShortRests = flags & 1;
  state.NoSubSixteenth = (flags >> 1) & 1;
  settings.CopyProhibit = (flags >> 2) & 1;
  settings.MailBase64 = (flags >> 3) & 1;
  if (flags & 0x10) {
    state.WholeNoteTicks = f.S32();
    state.TimeScale = f.S16();
  } else {
    state.WholeNoteTicks = 24 * (1 + f.U8() % 64);
  }
  settings.KeyShift = (flags & 0x20) ? f.S32() : int8_t(f.U8());
  settings.Tempo = f.S16();
  settings.NoteLimit = (flags & 0x40) ? f.S32() : f.U8();
  settings.Instrument = f.S16();
  const std::size_t titleLength = f.U8();
  std::vector<uint8_t> title;
  for (std::size_t i = 0; i < titleLength && !f.d.empty(); ++i) title.push_back(f.U8());
  settings.Title.Assign(std::span<const uint8_t>(title));

  static MelodyStream stream;  // kept from run to run, as the output
  stream.Clear();
  stream.Put16(120);
  stream.PutBytes(f.d.subspan(0, f.d.size() < kBufferCapacity - 2 ? f.d.size() : kBufferCapacity - 2));

  static OutputBuffer out;
  WriteMld(state, settings, stream, out);
  const auto v = out.view();
  if (v.size() < 52 || v.size() > kBufferCapacity) std::abort();
  if (Be32(v, 4) != v.size() - 8) std::abort();
  if (v[12] < 1 || v[12] > 4) std::abort();
  // The chunks follow the header one after another up to the end.
  std::size_t x = 10 + (std::size_t(v[8]) << 8 | v[9]);
  for (int chunk = 0; chunk < v[12]; ++chunk) {
    if (x + 8 > v.size() || std::string_view(reinterpret_cast<const char*>(&v[x]), 4) != "trac") std::abort();
    x += 8 + Be32(v, x + 4);
    if (x > v.size() || v[x - 3] != 0xFF || v[x - 2] != 0xDF) std::abort();
  }
  if (x != v.size()) std::abort();
  static ConversionState read;
  static MelodyStream back;
  read = ConversionState{};
  if (ReadMldNoting(read, v, back) != 0) std::abort();

  if (settings.MailBase64) {
    // The i-melody row's mail encoding on the file just checked, as
    // WriteStream does after writing it: writing it again into a fresh
    // 128 KiB buffer cost more than the rest of the run. The text never
    // fills its buffer of twice the file's length and 10.
    static std::vector<uint8_t> text;
    FormatByTarget(kTargetMld)->mailEncode(v, text);
    if (text.size() >= 2 * v.size() + 10 || text.size() < 7) std::abort();
  }
  return 0;
}
