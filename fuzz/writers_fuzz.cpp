// Every registered writer, and the editor-part writer, on a stream of grid
// items or raw bytes with arbitrary conversion state and export settings:
// no writer may touch memory outside its buffers or write more than its
// buffer holds.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/byte_reader.h"
#include "core/editor_part.h"
#include "core/format_table.h"
#include "formats/mail_base64.h"
#include "fuzz/fuzz_support.h"

using namespace tonbo;

namespace {

int Take(ByteReader& r, int lo, int hi) {
  const int b = r.Next();
  if (b == kEndOfInput) return lo;
  return lo + b % (hi - lo + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader r({data, size});
  ConversionState s;
  ExportSettings e;
  s.Transpose = Take(r, -128, 127);
  s.Speed = Take(r, 0, 300);
  s.Velocity = Take(r, 0, 127);
  s.Program = Take(r, 0, 127);
  // The MIDI writer's silent track holds a note for every sixteenth of the
  // melody, up to the whole buffer for a long one: here one run in 64,
  // as every choice that makes the output big (midi_writer_fuzz has it in
  // most runs).
  s.SilentTrack = Take(r, 0, 63) == 0;
  s.Tempo = Take(r, -10, 400);
  s.WholeNoteTicks = Take(r, 4, 60) * 64;  // short time bases, the longest files, are full_streams_fuzz's
  s.QuarterTicks = Take(r, 0, 255) * 4;
  s.TrackCount = Take(r, 0, 20);
  s.JoinShortRests = Take(r, 0, 1);
  s.NoSubSixteenth = Take(r, 0, 1);
  s.PseudoChord = Take(r, 0, 1) * 2;
  for (int t = 0; t < kTrackTables; ++t) {
    s.MinPitch[t] = Take(r, 0, 127);
    s.MaxPitch[t] = Take(r, 0, 127);
  }
  e.KeyShift = Take(r, -60, 60);
  e.Tempo = Take(r, -10, 300);
  e.NoteLimit = Take(r, 0, 255);
  e.Instrument = Take(r, 0, 300);
  e.CopyProhibit = Take(r, 0, 1);
  e.AllowTripletSixteenths = Take(r, 0, 1);
  e.MailBase64 = Take(r, 0, 1);
  e.AlsTieToRest = Take(r, 0, 1);
  e.AlsRestBetweenRepeats = Take(r, 0, 1);
  e.AlsApproxTriplets = Take(r, 0, 1);
  const int titleLength = Take(r, 0, 40);
  const auto title = r.Take(std::size_t(titleLength));
  s.Title.Assign(title);
  e.Title.Assign(title);

  // Kept from run to run: fresh big buffers for every writer cost more
  // than most runs.
  static MelodyStream stream;
  static OutputBuffer out;
  static FixedBuffer text(2 * kBufferCapacity + 10);
  const auto rest = r.Take(r.remaining());
  FuzzedDataProvider items(rest.data(), rest.size());
  fuzz_support::FillGridStream(items, stream, 192);  // every writer on it: a shorter one

  // Rows that share a writer (i-melody and its mail text, the two J-SKY
  // rows) get the same bytes from the same fields, so each writer runs
  // once and the rows after it read what it wrote.
  WriterFn written = nullptr;
  for (const FormatInfo& f : Formats()) {
    if (!f.Writes()) continue;
    if (f.writer != written) {
      f.writer(s, e, stream, out);
      written = f.writer;
      if (out.length() > kBufferCapacity) std::abort();
    }
    if (f.mailText && e.MailBase64) {
      // As the mail text is written: the encoding never fills its buffer.
      EncodeMailBase64(out.view(), text);
      if (text.length() >= text.capacity()) std::abort();
    }
  }
  WriteEditorPart(s, e, stream, out);
  if (out.length() > kBufferCapacity) std::abort();
  return 0;
}
