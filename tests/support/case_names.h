// Readable, stable names for the cases of parameterised tests: ctest lists
// every case by its name and its printed parameter, so neither may depend
// on addresses or raw object bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace testing_support {

// The case's index, then its text with letters and digits kept and every
// run of other characters made one '_', at most 48 characters of it.
inline std::string CaseName(size_t index, std::string_view text) {
  std::string name = std::to_string(index);
  bool gap = true;
  for (char c : text) {
    if (name.size() >= 50) break;
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain) {
      if (gap) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

// The text as C source would write it: printable ASCII as it is, every
// other byte as \xHH.
inline std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out + "\"";
}

}  // namespace testing_support
