#include "formats/pmd.h"

#include <algorithm>

#include "core/byte_reader.h"
#include "core/length_fitting.h"
#include "core/stream_builder.h"
#include "core/stream_items.h"

namespace tonbo {
namespace {

// The handsets' tempo codes, shared with the MOZIO files.
constexpr std::array<int, 10> kTempi{60, 72, 84, 96, 108, 114, 126, 138, 150, 168};

int TempoCode(long tempo) {
  for (int c = 0; c < 9; ++c)
    if (tempo <= kTempi[std::size_t(c)]) return c;
  return 9;
}

// Ticks (960 per whole note) of the length nibbles; 11..15 read as 30.
constexpr std::array<int, 16> kLengthTicks{960, 60, 120, 180, 240, 360, 480, 720, 80, 160, 40, 30, 30, 30, 30, 30};
// The pitch of a token's octave and note nibbles: octave nibbles 1/2 the
// octave of 60 (natural/sharp), 3/4 of 72 and so on; note nibbles 1..7 C..B,
// other note values C.
constexpr std::array<std::array<int, 16>, 16> kTokenPitch = [] {
  constexpr std::array<int, 8> kSemitones{0, 0, 2, 4, 5, 7, 9, 11};
  std::array<std::array<int, 16>, 16> t{};
  for (int v = 0; v < 16; ++v)
    for (int n = 0; n < 16; ++n)
      t[std::size_t(v)][std::size_t(n)] = 48 + 12 * ((v + 1) / 2) + (v % 2 == 0 ? 1 : 0) +
                                          (n <= 7 ? kSemitones[std::size_t(n)] : 0);
  return t;
}();

struct Instrument {
  std::array<uint8_t, 3> bytes;
  int program;  // -1: the reader ignores the block
};
// ExportSettings.Instrument 1..10 in order.
constexpr std::array<Instrument, 10> kInstruments{{
    {{1, 3, 0}, 2},
    {{1, 2, 0}, 1},
    {{1, 3, 5}, 16},
    {{3, 3, 4}, 19},
    {{1, 8, 0}, 13},
    {{3, 8, 0}, 9},
    {{1, 7, 0}, 74},
    {{2, 1, 12}, -1},
    {{1, 4, 12}, 78},
    {{2, 1, 5}, -1},
}};

constexpr std::size_t kPartStartBound = 0x1FFF9;  // no part starts beyond this stream offset
constexpr std::size_t kTokenBound = 0x1FFFA;      // reading stops after a token beyond this

// Writer limits on the output length.
constexpr std::size_t kTokenOutputBound = 0x1FFEB;
constexpr std::size_t kTrackEndOutputBound = 0x1FFE8;

int Nibble(int byte, bool high) {
  if (byte == kEndOfInput) return kEndOfInput;
  return high ? byte >> 4 : byte & 0x0F;
}

// Packs 4-bit values high half first, each byte written once complete.
class NibbleWriter {
 public:
  explicit NibbleWriter(OutputBuffer& out) : out_(out) {}
  void Push(int v) {
    if (pending_) {
      out_.Put(uint8_t(held_ << 4 | (v & 0x0F)));
      pending_ = false;
    } else {
      held_ = v & 0x0F;
      pending_ = true;
    }
  }
  // The terminator nibble, and a 0 nibble to complete its byte.
  void Terminate() {
    const bool wasPending = pending_;
    Push(0x0F);
    if (!wasPending) Push(0);
  }

 private:
  OutputBuffer& out_;
  int held_ = 0;
  bool pending_ = false;
};

// A length piece of n (960 per whole note): the nibble, and n less the piece.
int LengthNibble(long& n) {
  struct Piece {
    int ticks, nibble;
  };
  // The longest plain piece not above k sixteenths, for k = 1..15.
  static constexpr std::array<Piece, 16> kBySixteenths{{{60, 1},
                                                        {60, 1},
                                                        {120, 2},
                                                        {180, 3},
                                                        {240, 4},
                                                        {240, 4},
                                                        {360, 5},
                                                        {360, 5},
                                                        {480, 6},
                                                        {480, 6},
                                                        {480, 6},
                                                        {480, 6},
                                                        {720, 7},
                                                        {720, 7},
                                                        {720, 7},
                                                        {720, 7}}};
  Piece piece{960, 0};
  if (n == 160) {
    piece = {160, 9};
  } else if (n == 80) {
    piece = {80, 8};
  } else if (n >= 40 && n < 60) {
    piece = {40, 10};
  } else if (n < 960) {
    // Lengths below 40 never get here: they are rounded to the sixteenth grid first.
    piece = kBySixteenths[std::size_t(n < 60 ? 0 : n / 60)];
  }
  n = n > piece.ticks ? n - piece.ticks : 0;
  return piece.nibble;
}

// Note and octave nibbles of the written pitches 60..107.
struct PitchNibbles {
  uint8_t note, octave;
};
constexpr std::array<PitchNibbles, 48> kPitchNibbles = [] {
  std::array<PitchNibbles, 48> t{};
  for (int q = 60; q <= 107; ++q) {
    const int s = q % 12;
    const bool sharp = s == 1 || s == 3 || s == 6 || s == 8 || s == 10;
    t[std::size_t(q - 60)] = {uint8_t(1 + (s >= 2) + (s >= 4) + (s >= 5) + (s >= 7) + (s >= 9) + (s >= 11)),
                              uint8_t(2 * (q / 12) + (sharp ? 1 : 0) - 9)};
  }
  return t;
}();

}  // namespace

std::array<uint8_t, 3> PmdInstrumentBytes(int instrument) {
  if (instrument < 1 || instrument > 10) instrument = 1;
  return kInstruments[std::size_t(instrument - 1)].bytes;
}

int PmdProgramFor(uint8_t a, uint8_t b, uint8_t c) {
  for (const auto& i : kInstruments)
    if (i.bytes[0] == a && i.bytes[1] == b && i.bytes[2] == c) return i.program;
  return -1;
}

void ReadPmd(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out) {
  StreamBuilder b(state, out);
  ByteReader r(in);
  const std::size_t len = r.size();

  int k = 0;       // parts begun
  long carry = 0;  // ticks of the tokens tied into the next one
  int pitch = 0;   // the previous token's pitch, continued by a tie token
  bool inPart = false;
  bool firstNote = false;
  std::array<std::size_t, 3> slot{};  // offsets of the program slots of parts 1..3
  std::array<bool, 3> hasSlot{};
  // The nibble queue: up to four nibbles, the oldest in the highest bits.
  uint32_t queue = 0;
  int queued = 0;
  TrackFacts facts(state);  // of part k

  // A token of length l, note n and octave v; la0..la2 are the three
  // nibbles after it (kEndOfInput past the end), read without consuming
  // them. Inlined into both calls, so that the reader's state stays in
  // registers.
  auto readToken = [&](int l, int n, int v, int la0, int la1, int la2) __attribute__((always_inline)) {
    long d = kLengthTicks[std::size_t(l)];
    ++facts.noteCount;
    d += carry;
    carry = 0;
    if (n == 0 && v == 0) {
      pitch = 0;
    } else if (n != 0 || v != 1) {
      pitch = kTokenPitch[std::size_t(v)][std::size_t(n)];
    }  // a tie token keeps the pitch
    if (la0 != 0x0F && la0 != kEndOfInput && la1 == 0 && la2 == 1) {
      carry = d;  // the next token continues this one
    } else if (pitch == 0) {
      b.AddRest(uint64_t(d));
    } else {
      // A cut note is written as a rest item of its own.
      pitch = facts.Keep(pitch, d);
      b.PutNoteAfterRest(pitch, uint64_t(d), firstNote, k == 1);
    }
  };
  // Nibbles of bytes known to be inside the input (Nibble also takes the end).
  auto high = [](int byte) { return byte >> 4; };
  auto low = [](int byte) { return byte & 0x0F; };
  // Whether byte y of a part, with the byte after it, goes on with the
  // part: neither 0xF0 nor the "ML" of a header.
  auto continuesPart = [&](std::size_t y) { return r.At(y) != 0xF0 && !(r.At(y) == 'M' && r.At(y + 1) == 'L'); };

  std::size_t x = 0;
  while (x < len) {
    const int c = r.At(x);
    if (c == 'M' && r.At(x + 1) == 'L') {
      inPart = false;
      x += 4;
      continue;
    }
    if (!inPart) {
      if (c >= 0x40 && c <= 0x42) {
        const std::size_t part = std::size_t(c - 0x40);
        const int i0 = r.At(x + 2), i1 = r.At(x + 3), i2 = r.At(x + 4);
        if (hasSlot[part] && i0 != kEndOfInput && i1 != kEndOfInput && i2 != kEndOfInput) {
          const int program = PmdProgramFor(uint8_t(i0), uint8_t(i1), uint8_t(i2));
          if (program >= 0) {
            out.Set(slot[part], 0xFC);
            out.Set(slot[part] + 1, uint8_t(program));
          }
        }
      }
      if (c >= 10) {  // a block: skipped by its length byte
        const int blockLength = r.At(x + 1);
        if (blockLength == kEndOfInput) break;
        x += 2 + std::size_t(blockLength);
        continue;
      }
      // A part number.
      if (b.offset() > kPartStartBound) break;
      const int first = r.At(x + 2);
      if (first == kEndOfInput) break;
      if (k >= 1) facts.Store(state, k - 1);
      ++k;
      const int code = first >> 4;
      inPart = code <= 9;
      if (k == 1) {
        if (inPart) b.SetTempo(kTempi[std::size_t(code)]);
      } else {
        b.BeginTrack(k - 1);
      }
      firstNote = true;
      if (k <= 3) {
        slot[std::size_t(k - 1)] = b.offset();
        hasSlot[std::size_t(k - 1)] = true;
        b.PutControl(0xF0, 0x00);
      }
      queue = uint32_t(first & 0x0F);
      queued = 1;
      if (queue == 0x0F) inPart = false;
      x += 3;
      continue;
    }
    if (c == 0xF0) {
      inPart = false;
      ++x;
      continue;
    }
    // The usual case: two tokens in three bytes that go on with the part,
    // the second not starting with the 0x0F that ends it. Read at once,
    // as the nibble queue would read them.
    if (queued == 0 && x + 3 < len && continuesPart(x + 1) && continuesPart(x + 2) && low(r.At(x + 1)) != 0x0F) {
      const int c1 = r.At(x + 1), c2 = r.At(x + 2), c3 = r.At(x + 3);
      readToken(high(c), low(c), high(c1), low(c1), high(c2), low(c2));
      if (b.offset() > kTokenBound) break;
      const int c4 = r.At(x + 4);
      readToken(low(c1), high(c2), low(c2), high(c3), low(c3), Nibble(c4, true));
      if (b.offset() > kTokenBound) break;
      x += 3;
      continue;
    }
    queue = queue << 8 | uint32_t(c);
    queued += 2;
    if (queued >= 3) {
      const int shift = 4 * (queued - 3);
      const int l = int(queue >> (shift + 8) & 15), n = int(queue >> (shift + 4) & 15), v = int(queue >> shift & 15);
      const int a1 = r.At(x + 1);
      const int la0 = queued == 3 ? Nibble(a1, true) : int(queue & 15);
      const int la1 = queued == 3 ? Nibble(a1, false) : Nibble(a1, true);
      const int la2 = queued == 3 ? Nibble(r.At(x + 2), true) : Nibble(a1, false);
      readToken(l, n, v, la0, la1, la2);
      if (queued == 3) {
        queued = 0;
        queue = 0;
      } else {
        queue &= 15;
        queued = 1;
        if (queue == 0x0F) inPart = false;
      }
      if (b.offset() > kTokenBound) break;
    }
    ++x;
  }
  if (k >= 1) facts.Store(state, k - 1);
  b.Finish(k);
}

void WritePmd(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in, OutputBuffer& out) {
  out.Clear();
  const auto s = in.view();
  NibbleWriter nibbles(out);
  // The sixteenth-triplet lengths are always allowed, so 40 x 2^k are whole
  // lengths and 100 is no short length.
  LengthFitter fitter(state, {.unitsPerWhole = 960, .grid = 60, .tripletBase = 40});
  const ShortRule shortRule{.grid = 60, .tripletBase = 40, .except = 100};
  const int tempoCode = TempoCode(settings.Tempo > 0 ? settings.Tempo : state.Tempo);
  const long long limit = settings.NoteLimit;

  std::size_t lengthAt = 0;  // the current part's data-length byte
  auto startPart = [&](int number) {
    out.Put(uint8_t(number));
    lengthAt = out.length();
    out.Put(0);
    nibbles.Push(tempoCode);
  };
  auto closePart = [&] {
    nibbles.Terminate();
    out.Set(lengthAt, uint8_t(out.length() - lengthAt - 1));
  };

  out.PutText("ML");
  out.Put(0);
  out.Put(0);
  int v = 1;  // part number, from 1
  startPart(0);

  long long count = 0, elapsed = 0, mainCut = 0;
  for (StreamItem it = ItemAt(s, 2), next; it.kind != ItemKind::End; it = next) {
    next = NextItem(s, it);
    if (it.kind == ItemKind::TrackEnd) {
      if (out.length() > kTrackEndOutputBound) break;
      if (v == 1 && (limit == 0 || count <= limit)) mainCut = 0;
      count = elapsed = 0;
      fitter.ResetPart();
      if (++v > 3) break;
      closePart();
      startPart(v - 1);
      continue;
    }
    if (it.kind != ItemKind::Rest && it.kind != ItemKind::Note) continue;
    if ((limit != 0 && count >= limit) || (v >= 2 && mainCut != 0 && elapsed >= mainCut)) {
      if (v == 1) count = limit + 1;  // keeps MainCut at the part's end
      continue;
    }
    int p = it.Pitch();
    long n = fitter.FitItem(it, next);
    if (n <= 0) continue;
    if (v == 1) mainCut += n;
    elapsed += n;
    n = fitter.RoundShort(n, p != 0, shortRule);
    if (n <= 0) continue;

    bool full = false;
    do {
      nibbles.Push(LengthNibble(n));
      if (p >= 2) {
        const PitchNibbles& pn =
            kPitchNibbles[std::size_t(std::clamp<long>(long(p) + settings.KeyShift, 60, 107) - 60)];
        nibbles.Push(pn.note);
        nibbles.Push(pn.octave);
        p = 1;  // further pieces are tie tokens
      } else {
        nibbles.Push(0);
        nibbles.Push(p == 1 ? 1 : 0);
      }
      ++count;
      if (limit != 0 && count >= limit) break;
      if (out.length() > kTokenOutputBound) {
        full = true;
        break;
      }
      if (n != 0) n = fitter.RoundRemainder(n, shortRule);
    } while (n >= 40);
    if (full) break;
  }

  closePart();
  const auto instrument = PmdInstrumentBytes(settings.Instrument);
  for (int part = 0; part < std::min(v, 3); ++part) {
    out.Put(uint8_t(0x40 + part));
    out.Put(0x03);
    for (uint8_t byte : instrument) out.Put(byte);
  }
  out.Put(0x80);
  out.Put(0x01);
  out.Put(0x00);
  const std::size_t rest = out.length() - 4;
  out.Set(2, uint8_t(rest & 0xFF));
  out.Set(3, uint8_t(rest >> 8 & 0xFF));
}

}  // namespace tonbo
