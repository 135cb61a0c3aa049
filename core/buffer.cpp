/*
 * Copies buffers and does the writes that move, cut or fill runs of bytes. Each keeps length_ at
 * or below capacity_, which the room computation in PutBytes relies on.
 */
#include "core/buffer.h"

#include <algorithm>
#include <cstring>

namespace tonbo {

FixedBuffer& FixedBuffer::operator=(const FixedBuffer& other) {
  if (this == &other) return *this;
  // Takes a new allocation of the source's capacity, larger or smaller, so spans from an earlier
  // view() no longer hold.
  if (capacity_ != other.capacity_) *this = FixedBuffer(other.capacity_);
  length_ = other.length_;
  if (length_ > 0) std::memcpy(bytes_.get(), other.bytes_.get(), length_);
  return *this;
}

void FixedBuffer::SetLength(std::size_t n) {
  n = std::min(n, capacity_);
  // Bytes past the length are uninitialised or left from earlier content, so growing must zero
  // them.
  if (n > length_) std::fill(bytes_.get() + length_, bytes_.get() + n, uint8_t(0));
  length_ = n;
}

bool FixedBuffer::PutTextPartly(std::string_view s) {
  for (char c : s)
    if (!Put(uint8_t(c))) return false;
  return true;
}

bool FixedBuffer::PutBytes(std::span<const uint8_t> b) {
  // What fits, in one copy; false when cut.
  const std::size_t room = capacity_ - length_;
  const std::size_t n = b.size() < room ? b.size() : room;
  if (n > 0) std::memmove(bytes_.get() + length_, b.data(), n);  // Assign may pass our own bytes
  length_ += n;
  return n == b.size();
}

bool FixedBuffer::Insert(std::size_t pos, uint8_t b) {
  if (length_ >= capacity_ || pos > length_) return false;
  std::memmove(bytes_.get() + pos + 1, bytes_.get() + pos, length_ - pos);
  bytes_[pos] = b;
  ++length_;
  return true;
}

void FixedBuffer::Assign(std::span<const uint8_t> b) {
  length_ = 0;
  PutBytes(b);
}

}  // namespace tonbo
