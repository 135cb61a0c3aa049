// ReadAls on arbitrary bytes, with and without the detail-setting cuts; a
// marked input is repeated to reach the stream bound.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/stream_items.h"
#include "formats/als.h"

namespace {

void Check(const tonbo::ConversionState& st, const tonbo::MelodyStream& s) {
  using namespace tonbo;
  if (s.length() < 2 || s.length() > kBufferCapacity) std::abort();
  if (st.TrackCount != 1) std::abort();
  if ((st.MinPitch[0] == 0) != (st.MaxPitch[0] == 0) || st.MinPitch[0] > st.MaxPitch[0]) std::abort();
  std::size_t end = 2;
  for (StreamItem it = ItemAt(s.view(), 2); it.kind != ItemKind::End; it = NextItem(s.view(), it)) {
    if (!it.IsSound() || it.duration == 0) std::abort();  // one track of notes and rests only
    if (it.kind == ItemKind::Note && (it.code < st.MinPitch[0] || it.code > st.MaxPitch[0])) std::abort();
    end = it.next();
  }
  if (end != s.length()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tonbo;
  std::vector<uint8_t> in(data, data + size);
  if (size > 1 && data[0] == 0xA5) {
    while (in.size() < 0x30000) in.insert(in.end(), data + 1, data + size);
  }
  auto* s = new MelodyStream;
  ConversionState st;
  ReadAls(st, in, *s);
  Check(st, *s);
  if (size >= 2) {
    st.LowNoteCut = data[0] % 128;
    st.ShortNoteCut = data[1] * 4;
    ReadAls(st, in, *s);
    Check(st, *s);
  }
  delete s;
  return 0;
}
