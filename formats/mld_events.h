#pragma once
// What the two readings of an i-melody file (the line reader and the whole
// reading into MIDI) decode alike: the layout of a track's events (3- or
// 4-byte notes, the "note" and "exst" chunks that say so), the size of each
// event, the octave shift of a 4-byte note, the timebase codes, the
// handset's six built-in tones, the chunk tags, and where a track chunk's
// events end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/byte_reader.h"

namespace tonbo {

inline constexpr int kMldNoStatus = 0x100;  // no status byte is a resource event

// How a file lays out its events, from its "note" and "exst" chunks.
struct MldLayout {
  std::size_t noteSize = 3;           // 4 after a "note" chunk of 1
  bool noteSeen = false;              // the first "note" chunk counts
  int resourceStatus = kMldNoStatus;  // 0x7F after an "exst" chunk
  std::size_t exstBytes = 0;          // the extension bytes of a resource event
};

// A chunk's 2-byte length at the reader's position; nullopt when the input ends first.
inline std::optional<std::size_t> MldChunkLength(const ByteReader& r) {
  const int hi = r.Peek(4), lo = r.Peek(5);
  if (hi == kEndOfInput || lo == kEndOfInput) return std::nullopt;
  return std::size_t(hi << 8 | lo);
}

// Whether the reader is at a chunk tag of the first layout ("melo",
// "titl", "copy", "sorc", "trac"): one ends a track whose length is not
// trusted.
inline bool MldLooksAtTag(const ByteReader& r) {
  return r.LooksAt("melo") || r.LooksAt("titl") || r.LooksAt("copy") || r.LooksAt("sorc") || r.LooksAt("trac");
}

// A header chunk at the reader's position that may set the layout: the
// first "note" chunk of 1 makes notes 4 bytes long (true when it did); the
// first "exst" chunk makes 0x7F a resource event.
inline bool MldTakeLayoutChunk(const ByteReader& r, MldLayout& layout) {
  const auto n = MldChunkLength(r);
  if (!n || *n != 2 || r.remaining() < 8) return false;
  const int value = r.Peek(6) << 8 | r.Peek(7);
  if (r.LooksAt("note") && !layout.noteSeen) {
    layout.noteSeen = true;
    if (value == 1) {
      layout.noteSize = 4;
      return true;
    }
  } else if (r.LooksAt("exst") && layout.resourceStatus == kMldNoStatus) {
    layout.resourceStatus = 0x7F;
    layout.exstBytes = std::size_t(value);
  }
  return false;
}

// The size of a 0xFF event from its type and the two bytes after it: types
// 0xF0..0xFF take a 2-byte length and that many bytes.
inline std::size_t MldMetaSize(int type, int hi, int lo) { return type >= 0xF0 ? 5 + std::size_t(hi << 8 | lo) : 4; }

// The size of a resource event (0x7F) from its command: commands
// 0xF0..0xFF take a 2-byte length and that many bytes, commands below 0x80
// a byte and the "exst" extension bytes, the others one byte.
inline std::size_t MldResourceSize(int command, int hi, int lo, const MldLayout& layout) {
  if (command >= 0xF0) return 5 + std::size_t(hi << 8 | lo);
  if (command < 0x80) return 4 + layout.exstBytes;
  return 4;
}

// The octave shift of a 4-byte note's attribute bits 1-0.
inline constexpr std::array<int, 4> kMldOctaveShift{0, 12, -24, -12};

// Whether a timebase code counts from 15 (0xC8..0xCE) rather than 6.
inline bool MldFifteenBase(int type) {
  const int n = type & 0x0F;
  return n >= 8 && n <= 14;
}
// Ticks per quarter note of a timebase code: 0xC8..0xCE count from 15,
// the others (0xC7 and 0xCF too) from 6.
inline int MldQuarterTicks(int type) {
  const int n = type & 0x0F;
  return MldFifteenBase(type) ? 15 << (n - 8) : 6 << n;
}

// The General MIDI program of the handset's built-in tones 1..6 (the
// instrument number x = bank bit 0 x 64 + program + 1 with bank bit 1
// clear); nullopt for any other x.
inline std::optional<int> MldBuiltInToneProgram(int x) {
  constexpr std::array<int, 6> kPrograms{1, 8, 16, 24, 15, 74};
  if (x < 1 || x > 6) return std::nullopt;
  return kPrograms[std::size_t(x - 1)];
}

// Where the events of the "trac" chunk at `x` end when its 4-byte length
// can be trusted: it ends at the end of the input, at the next chunk's tag,
// or right after an end-of-track event. nullopt for any other length: then
// the tags bound the track.
inline std::optional<std::size_t> MldTrustedChunkEnd(ByteReader r, std::size_t x) {
  r.Seek(x + 4);
  const auto length = r.ReadBE(4);
  if (!length) return std::nullopt;
  const uint64_t e = uint64_t(x) + 8 + *length;
  if (e > r.size()) return std::nullopt;
  r.Seek(std::size_t(e));
  const bool clean = e == r.size() || r.LooksAt("trac") || r.LooksAt("adat") ||
                     (e >= x + 12 && r.At(std::size_t(e) - 3) == 0xFF && r.At(std::size_t(e) - 2) == 0xDF);
  if (!clean) return std::nullopt;
  return std::size_t(e);
}

}  // namespace tonbo
