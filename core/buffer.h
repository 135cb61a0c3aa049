#pragma once
// Fixed-capacity byte buffers: the melody stream and the writers' output.
// Every write is bounds-checked; a write past the capacity is dropped, so no
// input can make a reader or writer touch memory outside its buffer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tonbo {

inline constexpr std::size_t kBufferCapacity = 0x20000;  // 131072 bytes

class FixedBuffer {
 public:
  // The bytes are not cleared: none past the length is ever read, and a
  // small melody touches only the first pages of its buffers.
  explicit FixedBuffer(std::size_t capacity = kBufferCapacity)
      : bytes_(std::make_unique_for_overwrite<uint8_t[]>(capacity)), capacity_(capacity) {}
  // A copy holds the same capacity and written bytes.
  FixedBuffer(const FixedBuffer& other) : FixedBuffer(other.capacity_) { *this = other; }
  FixedBuffer& operator=(const FixedBuffer& other);
  // A buffer moved from is empty with no room, as a moved-from vector is.
  FixedBuffer(FixedBuffer&& other) noexcept
      : bytes_(std::move(other.bytes_)),
        capacity_(std::exchange(other.capacity_, 0)),
        length_(std::exchange(other.length_, 0)) {}
  FixedBuffer& operator=(FixedBuffer&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    capacity_ = std::exchange(other.capacity_, 0);
    length_ = std::exchange(other.length_, 0);
    return *this;
  }

  std::size_t capacity() const { return capacity_; }
  std::size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  std::span<const uint8_t> view() const { return {bytes_.get(), length_}; }

  // Byte at pos, or 0 beyond the written length.
  uint8_t At(std::size_t pos) const { return pos < length_ ? bytes_[pos] : 0; }

  void Clear() { length_ = 0; }
  // Sets the length (within capacity); bytes beyond the old length are zero.
  void SetLength(std::size_t n);

  bool Put(uint8_t b) {
    const std::size_t n = length_;
    if (n >= capacity_) return false;
    bytes_.get()[n] = b;
    length_ = n + 1;
    return true;
  }
  // Big-endian, with one capacity check; the same as two Put calls.
  bool Put16(uint16_t v) {
    const std::size_t n = length_;
    if (n + 2 > capacity_) return Put(uint8_t(v >> 8)) && Put(uint8_t(v & 0xFF));
    uint8_t* p = bytes_.get() + n;
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
    length_ = n + 2;
    return true;
  }
  // Three bytes (a stream item, a text token) with one capacity check; the
  // same as three Put calls.
  bool Put3(uint8_t a, uint8_t b, uint8_t c) {
    const std::size_t n = length_;
    if (n + 3 > capacity_) return Put(a) && Put(b) && Put(c);
    uint8_t* p = bytes_.get() + n;
    p[0] = a;
    p[1] = b;
    p[2] = c;
    length_ = n + 3;
    return true;
  }
  bool Put32(uint32_t v) {
    const std::size_t n = length_;
    if (n + 4 > capacity_) return Put16(uint16_t(v >> 16)) && Put16(uint16_t(v & 0xFFFF));
    uint8_t* p = bytes_.get() + n;
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
    length_ = n + 4;
    return true;
  }
  bool PutText(std::string_view s) {
    const std::size_t n = length_;
    if (n > capacity_ || s.size() > capacity_ - n) return PutTextPartly(s);
    if (!s.empty()) std::memcpy(bytes_.get() + n, s.data(), s.size());  // short texts: inline
    length_ = n + s.size();
    return true;
  }
  // A text of at most 4 bytes held in `padded` (4 readable bytes, the first
  // `size` of them the text): one capacity check and one 4-byte copy. Bytes
  // past the new length are scratch; they are never seen.
  bool PutShortText(const char (&padded)[4], std::size_t size) {
    const std::size_t n = length_;
    if (n + 4 > capacity_) return PutText(std::string_view(padded, size < 4 ? size : 4));
    std::memcpy(bytes_.get() + n, padded, 4);
    length_ = n + (size < 4 ? size : 4);
    return true;
  }
  bool PutBytes(std::span<const uint8_t> b);
  // Overwrites an already written byte; positions outside the length are ignored.
  void Set(std::size_t pos, uint8_t b) {
    if (pos < length_) bytes_[pos] = b;
  }
  void Set16(std::size_t pos, uint16_t v) { Set(pos, uint8_t(v >> 8)), Set(pos + 1, uint8_t(v)); }
  void Set32(std::size_t pos, uint32_t v) { Set16(pos, uint16_t(v >> 16)), Set16(pos + 2, uint16_t(v)); }
  // Inserts one byte at pos, moving the rest up; false when full.
  bool Insert(std::size_t pos, uint8_t b);
  void Assign(std::span<const uint8_t> b);

 private:
  bool PutTextPartly(std::string_view s);  // what fits of s; false when cut

  std::unique_ptr<uint8_t[]> bytes_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

// The intermediate melody: two tempo bytes, then items, 0xFF between tracks.
class MelodyStream : public FixedBuffer {
 public:
  MelodyStream() : FixedBuffer(kBufferCapacity) {}
  uint16_t Tempo() const { return uint16_t(At(0) << 8 | At(1)); }
};

// A writer's output: at most 0x20000 bytes unless a caller asks for more.
class OutputBuffer : public FixedBuffer {
 public:
  explicit OutputBuffer(std::size_t capacity = kBufferCapacity) : FixedBuffer(capacity) {}
};

}  // namespace tonbo
