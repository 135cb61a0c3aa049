// The X-PmailDX/X-BANDAI reader on arbitrary bytes, both as they are and
// through the base64 decoder as the converter runs it.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/stream_items.h"
#include "formats/dat.h"
#include "formats/mail_base64.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}

void ReadAndCheck(std::span<const uint8_t> in, int shortCut, int lowCut) {
  using namespace tonbo;
  ConversionState st;
  st.ShortNoteCut = shortCut;
  st.LowNoteCut = lowCut;
  static MelodyStream s;  // kept from run to run
  ReadDat(st, in, s);
  Check(s.length() >= 2 && s.length() <= kBufferCapacity);
  Check(st.TrackCount == 1);
  Check(st.MinPitch[0] == 0 || (st.MinPitch[0] >= 2 && st.MinPitch[0] <= st.MaxPitch[0] && st.MaxPitch[0] <= 127));
  ForEachItem(s.view(), [](int track, const StreamItem& it) { Check(track == 0 && it.IsSound()); });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tonbo;
  const std::span<const uint8_t> in(data, size);
  ReadAndCheck(in, 0, 0);
  if (size >= 2) ReadAndCheck(in, int8_t(data[size - 1]), int8_t(data[size - 2]));
  FixedBuffer decoded(size);
  DecodeMailBase64(in, decoded, MailDecodeMode::Dat);
  Check(decoded.length() <= size);
  ReadAndCheck(decoded.view(), 0, 0);
  return 0;
}
