// The MIDI writer on arbitrary streams and conversion parameters. The first
// bytes give Velocity, Transpose, Speed, Program, SilentTrack, QuarterTicks,
// TrackCount and the title; the rest, up to a short stream's length, is the
// stream. The output must fit its buffer and be a well-formed Standard MIDI
// File.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/byte_reader.h"
#include "core/midi_writer.h"
#include "fuzz/fuzz_support.h"
#include "tests/midi_support.h"

using namespace tonbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader r({data, size});
  auto signedByte = [&] { return int(int8_t(uint8_t(r.Next() & 0xFF))); };
  auto st = std::make_unique<ConversionState>();
  const int mode = r.Next() & 0xFF;
  st->Velocity = mode & 1 ? signedByte() * 3 : r.Next() & 0x7F;
  st->Transpose = signedByte();
  st->Speed = mode & 2 ? signedByte() * 4 : r.Next() & 0xFF;
  st->Program = mode & 4 ? signedByte() * 2 : r.Next() & 0x7F;
  st->SilentTrack = mode & 8 ? 1 : r.Next() & 3;
  st->QuarterTicks = int(r.ReadBE(2).value_or(240));
  if (mode & 16) st->QuarterTicks = int(int16_t(st->QuarterTicks));
  st->TrackCount = r.Next() & 0x1F;
  const int titleLength = r.Next() & 0xFF;
  st->Title.Assign(r.Take(std::size_t(titleLength)));

  // Kept from run to run: a fresh big buffer costs more than most runs.
  static auto* stream = new MelodyStream;
  static auto* out = new OutputBuffer;
  // At most a short stream: full ones are full_streams_fuzz's.
  stream->Assign(r.Take(std::min<std::size_t>(r.remaining(), fuzz_support::kShortStream)));

  WriteMidi(*st, ExportSettings{}, *stream, *out);
  if (out->length() > kBufferCapacity) abort();
  const auto f = out->view();
  if (!midi_support::ParseSmf(f, nullptr, true, 3).empty()) abort();
  // Format 1; the conductor, 1..16 music tracks and perhaps the timing track.
  if (f[8] != 0 || f[9] != 1 || f[10] != 0 || f[11] < 2 || f[11] > 18) abort();
  return 0;
}
