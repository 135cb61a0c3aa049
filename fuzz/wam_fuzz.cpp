// The WAM reader on arbitrary bytes, with detail settings from the data.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/stream_items.h"
#include "formats/wam.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tonbo;
  // The data as it is, and behind a header so that titles, tempo codes and
  // the arrays are reached at once.
  static constexpr uint8_t kHeader[] = {'A', 's', 'M', 'e', 'l', 'o', 'D', 'a', 't', 'a', 'F', 'i', 'l', 'e', 0, 0};
  static std::vector<uint8_t> withHeader;  // kept from run to run, as the stream
  withHeader.assign(std::begin(kHeader), std::end(kHeader));
  withHeader.insert(withHeader.end(), data, data + size);
  for (int pass = 0; pass < 3; ++pass) {
    const std::span<const uint8_t> in = pass == 0 ? std::span<const uint8_t>(data, size) : withHeader;
    ConversionState st;
    if (pass == 2 && size >= 2) {
      st.ShortNoteCut = int8_t(data[size - 1]);
      st.LowNoteCut = int8_t(data[size - 2]);
    }
    static MelodyStream s;
    ReadWam(st, in, s);
    Check(s.length() >= 2 && s.length() <= kBufferCapacity);
    Check(st.TrackCount == 1 && st.NoteCount[0] <= 64);
    Check(st.Title.view().size() <= 255);
    Check((st.MinPitch[0] == 0) == (st.MaxPitch[0] == 0));
    Check(st.MinPitch[0] == 0 || (st.MinPitch[0] >= 2 && st.MinPitch[0] <= st.MaxPitch[0] && st.MaxPitch[0] <= 127));
    ForEachItem(s.view(), [](int track, const StreamItem& it) { Check(track == 0 && it.IsSound()); });
  }
  return 0;
}
