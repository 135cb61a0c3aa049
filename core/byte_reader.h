#pragma once
// The bounded cursor every reader reads its input through. A read past the
// end yields kEndOfInput (or false / nullopt) and never touches memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tonbo {

inline constexpr int kEndOfInput = -1;

class ByteReader {
 public:
  // Held as pointers into the input, so that a peek is one compare and one
  // load; every access below is checked against end_.
  explicit ByteReader(std::span<const uint8_t> in) : begin_(in.data()), cur_(in.data()), end_(in.data() + in.size()) {}

  std::size_t pos() const { return std::size_t(cur_ - begin_); }
  std::size_t size() const { return std::size_t(end_ - begin_); }
  // pos() never passes size(): every move below is clamped to the end.
  std::size_t remaining() const { return std::size_t(end_ - cur_); }
  bool AtEnd() const { return cur_ >= end_; }

  // The byte at pos(), or kEndOfInput.
  int Peek() const { return cur_ < end_ ? *cur_ : kEndOfInput; }
  // The byte at pos() + ahead, or kEndOfInput.
  int Peek(std::size_t ahead) const { return ahead < remaining() ? cur_[ahead] : kEndOfInput; }
  // The byte at an absolute position, or kEndOfInput.
  int At(std::size_t p) const { return p < size() ? begin_[p] : kEndOfInput; }
  // The byte at pos(), then advances; kEndOfInput at the end (no advance).
  int Next() {
    if (AtEnd()) return kEndOfInput;
    return *cur_++;
  }
  void Skip(std::size_t n) { cur_ = n < remaining() ? cur_ + n : end_; }
  void Seek(std::size_t p) { cur_ = p < size() ? begin_ + p : end_; }

  // True when the bytes at pos() + ahead are `s`.
  bool LooksAt(std::string_view s, std::size_t ahead = 0) const {
    if (ahead > remaining() || s.size() > remaining() - ahead) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (cur_[ahead + i] != uint8_t(s[i])) return false;
    return true;
  }
  // A big-endian number of `n` bytes (1..4) at pos(), advancing; nullopt
  // (and the cursor at the end) when the input ends first.
  std::optional<uint32_t> ReadBE(std::size_t n) {
    if (n > remaining()) {
      cur_ = end_;
      return std::nullopt;
    }
    uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v << 8 | *cur_++;
    return v;
  }
  // Up to n bytes from pos(), advancing past them.
  std::span<const uint8_t> Take(std::size_t n) {
    n = n < remaining() ? n : remaining();
    const std::span<const uint8_t> s(cur_, n);
    cur_ += n;
    return s;
  }
  std::span<const uint8_t> input() const { return {begin_, size()}; }

 private:
  const uint8_t* begin_;
  const uint8_t* cur_;
  const uint8_t* end_;
};

}  // namespace tonbo
