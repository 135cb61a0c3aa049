/*
 * Turns bytes into marked base64 text and back, gathering bits in an integer until a whole
 * character or a group of three bytes is ready. The decoder does not depend on the encoder's line
 * layout or padding: it drops characters outside the alphabet and tells the length of the last
 * group from the characters left over.
 */
#include "formats/mail_base64.h"

#include <array>

#include "core/byte_reader.h"

namespace tonbo {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kLine = 72;

constexpr std::array<int8_t, 256> DecodeTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[uint8_t(kAlphabet[i])] = int8_t(i);
  return t;
}
constexpr auto kDecode = DecodeTable();

}  // namespace

void EncodeMailBase64(std::span<const uint8_t> data, FixedBuffer& out) {
  out.Clear();
  out.PutText("--B:M\r\n");
  int inLine = 0;
  auto put = [&](int v) {
    out.Put(uint8_t(kAlphabet[v & 63]));
    if (++inLine == kLine) {
      out.PutText("\r\n");
      inLine = 0;
    }
  };
  uint32_t bits = 0;
  int count = 0;  // bits collected
  for (uint8_t b : data) {
    bits = bits << 8 | b;
    count += 8;
    while (count >= 6) {
      count -= 6;
      put(int(bits >> count));
    }
    bits &= (1u << count) - 1;
  }
  // 72 is a multiple of 4, so the place in the line also gives the place in the group. The single
  // byte 0x41 gives "QQ" and two "=".
  if (inLine % 4 != 0) {
    if (count > 0) put(int(bits << (6 - count)));
    while (inLine % 4 != 0) {
      out.Put('=');
      ++inLine;
    }
  }
}

void DecodeMailBase64(std::span<const uint8_t> text, FixedBuffer& out, MailDecodeMode mode) {
  out.Clear();
  bool on = mode == MailDecodeMode::Dat;
  uint32_t acc = 0;
  int count = 0;
  ByteReader in(text);
  while (!in.AtEnd()) {
    // Tested before decoding, because B and M are also base64 characters.
    if (in.LooksAt("--B:M")) {
      on = true;
      in.Skip(5);
      continue;
    }
    const int v = kDecode[uint8_t(in.Next())];
    if (!on || v < 0) continue;
    acc = acc * 64 + uint32_t(v);
    if (++count == 4) {
      out.Put(uint8_t(acc >> 16));
      out.Put(uint8_t(acc >> 8));
      out.Put(uint8_t(acc));
      acc = 0;
      count = 0;
    }
  }
  // Two characters hold 12 bits, one byte and 4 spare bits; three hold 18, two bytes and 2 spare.
  if (count == 2) {
    out.Put(uint8_t(acc >> 4));
  } else if (count == 3) {
    out.Put(uint8_t(acc >> 10));
    out.Put(uint8_t(acc >> 2));
  }
}

}  // namespace tonbo
