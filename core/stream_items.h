#pragma once
// Walking a melody stream item by item, as every writer and track step does.
//
// Items: 0x00 rest (3 bytes), 0x01..0xEF note (3 bytes), 0xF0..0xFE control
// (2 bytes), 0xFF track end (1 byte). An item cut off by the stream's end
// reads as the end of the stream.

#include <cstddef>
#include <cstdint>
#include <span>

namespace tonbo {

enum class ItemKind { Rest, Note, Control, TrackEnd, End };

struct StreamItem {
  ItemKind kind = ItemKind::End;
  std::size_t offset = 0;  // where the item starts
  std::size_t size = 0;    // bytes it occupies (0 for End)
  uint8_t code = 0;        // first byte: pitch, control code or 0xFF
  uint8_t value = 0;       // a control's value byte
  uint32_t duration = 0;   // ticks of a note or rest

  bool IsSound() const { return kind == ItemKind::Rest || kind == ItemKind::Note; }
  // The pitch a writer uses: 0 for a rest, pitch bytes above 127 read as 127.
  int Pitch() const { return kind == ItemKind::Note ? (code > 127 ? 127 : code) : 0; }
  std::size_t next() const { return offset + size; }
};

// The item starting at `offset` of the stream's used bytes. Inline: the
// writers call it once per item, and a returned copy that the caller must
// reload from memory costs more than the decoding.
inline StreamItem ItemAt(std::span<const uint8_t> s, std::size_t offset) {
  StreamItem it;
  it.offset = offset;
  if (offset >= s.size()) return it;
  const uint8_t code = s[offset];
  it.code = code;
  if (code == 0xFF) {
    it.kind = ItemKind::TrackEnd;
    it.size = 1;
  } else if (code >= 0xF0) {
    if (s.size() - offset < 2) return it;
    it.kind = ItemKind::Control;
    it.size = 2;
    it.value = s[offset + 1];
  } else {
    if (s.size() - offset < 3) return it;
    it.kind = code == 0 ? ItemKind::Rest : ItemKind::Note;
    it.size = 3;
    it.duration = uint32_t(s[offset + 1]) << 8 | s[offset + 2];
  }
  return it;
}

// The item after `item` (End when there is none).
inline StreamItem NextItem(std::span<const uint8_t> stream, const StreamItem& item) {
  return ItemAt(stream, item.next());
}

// Splits a stream's items into tracks the way consumers do: a track ends at
// 0xFF; a 0xFF that is the last byte starts no further track.
// Calls f(trackIndex, item) for every item that is not a track end.
template <typename F>
void ForEachItem(std::span<const uint8_t> stream, F&& f) {
  int track = 0;
  for (StreamItem it = ItemAt(stream, 2); it.kind != ItemKind::End; it = NextItem(stream, it)) {
    if (it.kind == ItemKind::TrackEnd) {
      ++track;
      continue;
    }
    f(track, it);
  }
}

}  // namespace tonbo
