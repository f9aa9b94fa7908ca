// CountedString: a byte string with a fixed capacity. Every assignment,
// append or insert cuts silently what does not fit, as the system's strings
// do. Characters are single bytes of code page 437.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

template <size_t Capacity>
class CountedString {
  static_assert(Capacity > 0 && Capacity <= 255);

 public:
  CountedString() = default;
  CountedString(std::string_view text) { Assign(text); }  // NOLINT: implicit on purpose

  static constexpr size_t kCapacity = Capacity;

  void Assign(std::string_view text) {
    length_ = static_cast<uint8_t>(std::min(text.size(), Capacity));
    std::copy_n(text.data(), length_, chars_.data());
  }
  CountedString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  void Append(std::string_view text) {
    size_t n = std::min(text.size(), Capacity - length_);
    std::copy_n(text.data(), n, chars_.data() + length_);
    length_ = static_cast<uint8_t>(length_ + n);
  }
  void Append(char ch) { Append(std::string_view(&ch, 1)); }
  // Inserts before 0-based position `at` (clamped to the length); what is
  // pushed beyond the capacity is lost.
  void Insert(size_t at, std::string_view text) {
    std::string joined(view());
    joined.insert(std::min(at, joined.size()), text);
    Assign(joined);
  }
  // Deletes `count` characters from 0-based position `at`.
  void Erase(size_t at, size_t count) {
    if (at >= length_) return;
    count = std::min(count, length_ - at);
    std::copy(chars_.begin() + static_cast<std::ptrdiff_t>(at + count),
              chars_.begin() + length_, chars_.begin() + static_cast<std::ptrdiff_t>(at));
    length_ = static_cast<uint8_t>(length_ - count);
  }
  void Truncate(size_t newLength) {
    if (newLength < length_) length_ = static_cast<uint8_t>(newLength);
  }
  void Clear() { length_ = 0; }

  size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  std::string_view view() const { return {chars_.data(), length_}; }
  std::string str() const { return std::string(view()); }
  char operator[](size_t i) const { return chars_[i]; }
  char& operator[](size_t i) { return chars_[i]; }
  char back() const { return chars_[length_ - 1]; }
  operator std::string_view() const { return view(); }  // NOLINT

  friend bool operator==(const CountedString& a, std::string_view b) { return a.view() == b; }

 private:
  std::array<char, Capacity> chars_{};
  uint8_t length_ = 0;
};

using Text12 = CountedString<12>;   // DOS file names
using Text80 = CountedString<80>;   // script lines, variables, paths
using Text255 = CountedString<255>; // work strings, document lines

}  // namespace base
