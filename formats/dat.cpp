/*
 * Turns the bytes of one voice into a one-track melody stream. The first byte sets the tempo;
 * after it, a length byte holds for the notes and rests that follow until the next length byte.
 * ReadDat sorts the bytes by their top bits and skips those that are neither.
 */
#include "formats/dat.h"

#include <array>

#include "core/byte_reader.h"
#include "core/stream_builder.h"

namespace tonbo {
namespace {

int TempoOf(int code) {
  constexpr std::array<int, 6> kTempo{60, 70, 80, 100, 120, 160};
  return code >= 0 && code < 6 ? kTempo[std::size_t(code)] : 120;
}

// Bit 6 is free, so 0x80..0x8F and 0xC0..0xCF are lengths; those LengthOf does not list count as
// an eighth.
bool IsLengthByte(int b) { return (b & 0xB0) == 0x80; }

int LengthOf(int b) {
  switch (b) {
    case 0x80: return 960;
    case 0x81: return 720;
    case 0x82: return 480;
    case 0x83: return 360;
    case 0x84: return 240;
    case 0x85: return 180;
    case 0x86: return 120;
    case 0x88: return 60;
    case 0xC2: return 160;
    case 0xC4: return 80;
    default: return 120;
  }
}

// Note byte: k = bits 5-0 (0 a rest, 1 the C of 60, 8 the C of 72), bit 6 sharp.
int PitchOf(int b) {
  constexpr std::array<int, 7> kSemitone{0, 2, 4, 5, 7, 9, 11};
  const int k = b & 0x3F;
  if (k == 0) return 0;
  // For 0x4B, k is 11: 60 + 12 * 1 + 5 + 1 = 78.
  return 60 + 12 * ((k - 1) / 7) + kSemitone[std::size_t((k - 1) % 7)] + ((b >> 6) & 1);
}

}  // namespace

void ReadDat(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  StreamBuilder b(state, out);
  ByteReader r(in);
  b.SetTempo(TempoOf(r.Next()));
  int length = 120;  // until the first length byte: an eighth
  bool firstNote = true;
  for (int v = r.Next(); v != kEndOfInput && v != 0xFF; v = r.Next()) {
    if (IsLengthByte(v)) {
      length = LengthOf(v);
    } else if (v < 0x80) {
      ++state.NoteCount[0];
      int pitch = PitchOf(v);
      pitch = pitch > 0 ? b.KeepNote(0, pitch, length) : 0;
      // A note that KeepNote turns into 0 still takes its time as a rest, so the later notes keep
      // their places.
      if (pitch == 0) {
        b.AddRest(uint64_t(length));
        continue;
      }
      b.PutNoteAfterRest(pitch, uint64_t(length), firstNote, true);
    } else {
      continue;  // neither a length nor a note
    }
    if (b.offset() > 0x1FFFA) break;
  }
  b.Finish(1);
}

}  // namespace tonbo
