#include "formats/wam.h"

#include <array>
#include <string>

#include "core/byte_reader.h"
#include "core/stream_builder.h"

namespace tonbo {
namespace {

constexpr std::array<int, 10> kTempo{60, 72, 84, 96, 108, 114, 126, 138, 150, 168};
// Ticks of the length codes in the low nibble; 0 and 11..15 count 30.
constexpr std::array<int, 16> kLength{30, 60, 120, 180, 240, 360, 480, 720, 960, 80, 160, 30, 30, 30, 30, 30};
// Semitones of the note names C..B in the high nibble 2..8.
constexpr std::array<int, 16> kSemitone{0, 0, 0, 2, 4, 5, 7, 9, 11, 0, 0, 0, 0, 0, 0, 0};
constexpr std::size_t kNoteArray = 64;  // the octave and length bytes lie 64 bytes on

bool IsLeadByte(int b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

int ByteOr0(const ByteReader& r, std::size_t p) { return r.At(p) == kEndOfInput ? 0 : r.At(p); }

// The header at x: title and tempo code. Returns where the scan goes on.
std::size_t ReadHeader(StreamBuilder& b, const ByteReader& r, std::size_t x, bool& tempoRead) {
  // The title length counts characters; its two bytes are taken as signed.
  int left = int(int8_t(ByteOr0(r, x + 16))) + 256 * int(int8_t(ByteOr0(r, x + 17)));
  std::string title;
  std::size_t p = x + 18;
  auto keep = [&](int c) {
    if (title.size() < 255) title.push_back(char(c));
  };
  while (left > 0 && p < r.size()) {
    const int c = r.At(p++);
    keep(c);
    if (IsLeadByte(c) && p < r.size()) keep(r.At(p++));
    --left;
  }
  b.state().Title.Assign(title);
  const int code = r.At(p);
  if (code >= 0 && code <= 9) {
    b.SetTempo(kTempo[std::size_t(code)]);
    tempoRead = true;
  }
  return p + 1;
}

}  // namespace

void ReadWam(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  StreamBuilder b(state, out);
  ByteReader r(in);
  bool tempoRead = false;
  bool firstNote = true;
  std::size_t x = 0;
  while (x < in.size()) {
    r.Seek(x);
    if (r.Peek() == 'A' && r.LooksAt("AsMe")) {
      x = ReadHeader(b, r, x, tempoRead);
      continue;
    }
    if (state.NoteCount[0] >= 64) break;
    if (!tempoRead || x + 2 >= in.size()) {
      ++x;
      continue;
    }
    const int note = r.At(x);
    if (note == 0) break;
    // A file cut short inside its arrays ends the melody.
    const int c = r.At(x + kNoteArray);
    if (c == kEndOfInput) break;

    int pitch = 0;
    const int name = note >> 4;
    if (name != 1) {
      const int accidental = (note & 15) == 1 ? 1 : (note & 15) == 2 ? -1 : 0;
      pitch = 60 + 12 * (c >> 4) + kSemitone[std::size_t(name)] + accidental;
    }
    const int d = kLength[std::size_t(c & 15)];
    ++state.NoteCount[0];
    pitch = pitch > 0 ? b.KeepNote(0, pitch, d) : 0;
    ++x;
    if (pitch == 0) {
      b.AddRest(uint64_t(d));
      continue;
    }
    b.PutNoteAfterRest(pitch, uint64_t(d), firstNote, true);
    if (b.offset() > 0x1FFFA) break;
  }
  b.Finish(1);
}

}  // namespace tonbo
