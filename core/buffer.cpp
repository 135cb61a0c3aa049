#include "core/buffer.h"

#include <algorithm>
#include <cstring>

namespace tonbo {

void FixedBuffer::SetLength(std::size_t n) {
  n = std::min(n, bytes_.size());
  if (n > length_) std::fill(bytes_.begin() + long(length_), bytes_.begin() + long(n), 0);
  length_ = n;
}

bool FixedBuffer::PutTextPartly(std::string_view s) {
  for (char c : s)
    if (!Put(uint8_t(c))) return false;
  return true;
}

bool FixedBuffer::PutBytes(std::span<const uint8_t> b) {
  // What fits, in one copy; false when cut.
  const std::size_t room = bytes_.size() - length_;
  const std::size_t n = b.size() < room ? b.size() : room;
  if (n > 0) std::memmove(bytes_.data() + length_, b.data(), n);  // Assign may pass our own bytes
  length_ += n;
  return n == b.size();
}

bool FixedBuffer::Insert(std::size_t pos, uint8_t b) {
  if (length_ >= bytes_.size() || pos > length_) return false;
  std::memmove(bytes_.data() + pos + 1, bytes_.data() + pos, length_ - pos);
  bytes_[pos] = b;
  ++length_;
  return true;
}

void FixedBuffer::Assign(std::span<const uint8_t> b) {
  length_ = 0;
  PutBytes(b);
}

}  // namespace tonbo
