#pragma once
// Small builders for i-melody files and melody streams in the i-melody tests.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/buffer.h"
#include "tests/test_support.h"

namespace tonbo::mld_test {

using test_support::Bytes;
using test_support::Cat;
using test_support::Text;

inline Bytes Be16(unsigned v) { return {uint8_t(v >> 8), uint8_t(v)}; }
inline Bytes Be32(unsigned v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// Track events: a note (key 0..63 on channel 0..3, gate 0 a rest), a meta
// event 0xFF type arg, the end of track.
inline Bytes NoteEv(int delta, int channel, int key, int gate) {
  return {uint8_t(delta), uint8_t(channel << 6 | key), uint8_t(gate)};
}
inline Bytes Meta(int delta, int type, int arg) { return {uint8_t(delta), 0xFF, uint8_t(type), uint8_t(arg)}; }
inline Bytes EndEv(int delta) { return Meta(delta, 0xDF, 0); }

inline Bytes Chunk(std::string_view tag, const Bytes& data) {
  return Cat({Text(tag), Be16(unsigned(data.size())), data});
}
inline Bytes Trac(const Bytes& events) { return Cat({Text("trac"), Be32(unsigned(events.size())), events}); }

// A "melo" file: the header, the header chunks, then the track chunks.
inline Bytes MldFile(int trackCount, const Bytes& chunks, std::initializer_list<Bytes> tracks) {
  Bytes body = Cat({Be16(unsigned(3 + chunks.size())), {0x01, 0x01, uint8_t(trackCount)}, chunks});
  for (const Bytes& t : tracks) body = Cat({body, Trac(t)});
  return Cat({Text("melo"), Be32(unsigned(body.size())), body});
}

// Stream items.
inline Bytes Item(int pitch, unsigned ticks) { return {uint8_t(pitch), uint8_t(ticks >> 8), uint8_t(ticks)}; }
inline Bytes Rest(unsigned ticks) { return Item(0, ticks); }
inline Bytes Ctl(int code, int value) { return {uint8_t(code), uint8_t(value)}; }
inline const Bytes kEndTrack{0xFF};

inline Bytes StreamBytes(const MelodyStream& s) { return Bytes(s.view().begin(), s.view().end()); }
inline MelodyStream MakeStream(const Bytes& bytes) {
  MelodyStream s;
  s.Assign(bytes);
  return s;
}

}  // namespace tonbo::mld_test
