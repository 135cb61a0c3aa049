#include "core/stream_items.h"

namespace tonbo {

StreamItem ItemAt(std::span<const uint8_t> s, std::size_t offset) {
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

}  // namespace tonbo
