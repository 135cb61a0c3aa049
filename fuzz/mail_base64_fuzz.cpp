// The mail text decoder in both modes on arbitrary bytes; encoding then
// decoding gives the data back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/mail_base64.h"

using namespace tonbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> in(data, size);
  for (MailDecodeMode mode : {MailDecodeMode::Mld, MailDecodeMode::Dat}) {
    FixedBuffer out(size);
    DecodeMailBase64(in, out, mode);
    // Three bytes for every four characters: never more than the text.
    if (out.length() > size * 3 / 4 + 2) std::abort();
  }

  FixedBuffer text(2 * size + 10);
  EncodeMailBase64(in, text);
  if (text.length() >= text.capacity()) std::abort();  // the buffer must not fill up
  for (MailDecodeMode mode : {MailDecodeMode::Mld, MailDecodeMode::Dat}) {
    FixedBuffer back(text.length());
    DecodeMailBase64(text.view(), back, mode);
    if (back.length() != size || !std::equal(in.begin(), in.end(), back.view().begin())) std::abort();
  }
  return 0;
}
