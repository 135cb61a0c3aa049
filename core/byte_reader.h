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
  explicit ByteReader(std::span<const uint8_t> in) : in_(in) {}

  std::size_t pos() const { return pos_; }
  std::size_t size() const { return in_.size(); }
  // pos() never passes size(): every move below is clamped to the end.
  std::size_t remaining() const { return in_.size() - pos_; }
  bool AtEnd() const { return pos_ >= in_.size(); }

  // The byte at pos() + ahead, or kEndOfInput.
  int Peek(std::size_t ahead = 0) const {
    return ahead < remaining() ? in_[pos_ + ahead] : kEndOfInput;
  }
  // The byte at an absolute position, or kEndOfInput.
  int At(std::size_t p) const { return p < in_.size() ? in_[p] : kEndOfInput; }
  // The byte at pos(), then advances; kEndOfInput at the end (no advance).
  int Next() {
    if (AtEnd()) return kEndOfInput;
    return in_[pos_++];
  }
  void Skip(std::size_t n) { pos_ = n < remaining() ? pos_ + n : in_.size(); }
  void Seek(std::size_t p) { pos_ = p < in_.size() ? p : in_.size(); }

  // True when the bytes at pos() + ahead are `s`.
  bool LooksAt(std::string_view s, std::size_t ahead = 0) const {
    if (ahead > remaining() || s.size() > remaining() - ahead) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (in_[pos_ + ahead + i] != uint8_t(s[i])) return false;
    return true;
  }
  // A big-endian number of `n` bytes (1..4) at pos(), advancing; nullopt
  // (and the cursor at the end) when the input ends first.
  std::optional<uint32_t> ReadBE(std::size_t n) {
    if (n > remaining()) {
      pos_ = in_.size();
      return std::nullopt;
    }
    uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v << 8 | in_[pos_++];
    return v;
  }
  // Up to n bytes from pos(), advancing past them.
  std::span<const uint8_t> Take(std::size_t n) {
    n = n < remaining() ? n : remaining();
    auto s = in_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  std::span<const uint8_t> input() const { return in_; }

 private:
  std::span<const uint8_t> in_;
  std::size_t pos_ = 0;
};

}  // namespace tonbo
