// A number in decimal digits, the one way the program writes one into a
// text it builds: escape sequences for the terminal, the archive check
// list. DecimalDigits allocates nothing, so that the terminal's restore on
// the way out can use it where no allocation is safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace base {

// The longest decimal form of a uint32_t (4294967295).
inline constexpr size_t kMaxDecimalDigits = 10;

// Writes the decimal digits of `value`, no leading zeros ("0" for zero),
// into `out` and returns how many were written.
constexpr size_t DecimalDigits(uint32_t value, char (&out)[kMaxDecimalDigits]) {
  char reversed[kMaxDecimalDigits] = {};
  size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (size_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}

inline void AppendNumber(std::string& out, uint32_t value) {
  char digits[kMaxDecimalDigits];
  out.append(digits, DecimalDigits(value, digits));
}

}  // namespace base
