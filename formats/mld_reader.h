#pragma once
// The i-melody reader (kSourceMld): the "melo" file's header chunks and
// its "trac" chunks of timed events on four channels into melody-stream
// tracks. A multi-track file gives one stream track per chunk; a one-track
// file gives one stream track per channel, each read by a fresh pass over
// the chunk.
//
// Files of later handsets and tools use a few constructs the first
// handsets' files never hold; the reader reads them as they are meant and
// reads every other file exactly as before.

#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

void ReadMld(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);

// The later constructs a read met. A file that meets none reads exactly as
// the first handsets' rules read it.
enum MldLater : unsigned {
  kMldLongBlock = 1u << 0,      // a 0xF0..0xFF block whose 2-byte length the old rules misread
  kMldFourByteNotes = 1u << 1,  // a "note" chunk of 1: notes carry a velocity and octave byte
  kMldFifteenBase = 1u << 2,    // a timebase 0xC8..0xCE (15 x 2^n ticks per quarter note)
  kMldNoOp = 1u << 3,           // 0xFF 0xDE, a no-op
  kMldHighDelta = 1u << 4,      // 0xFF 0xDC v with v > 0, the next delta's high byte
  kMldAudioChunk = 1u << 5,     // an "adat" chunk with its 4-byte length
  kMldResource = 1u << 6,       // a resource event (status 0x7F in a file with "exst")
  kMldCueInNote = 1u << 7,      // a cue while a note sounds
  kMldKeptLastNote = 1u << 8,   // a track that ended without end event kept its last note
  kMldTagInChunk = 1u << 9,     // event bytes spelling a tag inside a chunk read by its length
  kMldChunkEnd = 1u << 10,      // a chunk's length ended the track where the tags read on
};

// ReadMld, returning the MldLater bits of what the read met.
unsigned ReadMldNoting(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);

}  // namespace tonbo
