// The bytes that end DOS text lines and files.
#pragma once

#include <cstdint>

namespace base {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
// Ctrl-Z: a text file ends here, whatever follows it.
constexpr uint8_t kCtrlZ = 0x1A;

}  // namespace base
