// Internal to platform/: the names of the key notation of --keys and
// --record, <Name> for each key here (matched without regard to case), with
// what the program reads for it: a byte, or 0 and a scan code.
#pragma once

#include <array>
#include <string_view>

namespace platform {

struct KeyName {
  std::string_view name;
  int first;   // byte, or 0 for an extended key
  int second;  // scan code, or -1
};

inline constexpr std::array<KeyName, 26> kKeyNames = {{
    {"Enter", 13, -1}, {"Esc", 27, -1},   {"Tab", 9, -1},    {"BS", 8, -1},
    {"Up", 0, 72},     {"Down", 0, 80},   {"Left", 0, 75},   {"Right", 0, 77},
    {"Home", 0, 71},   {"End", 0, 79},    {"Ins", 0, 82},    {"Del", 0, 83},
    {"PgUp", 0, 73},   {"PgDn", 0, 81},   {"F1", 0, 59},     {"F2", 0, 60},
    {"F3", 0, 61},     {"F4", 0, 62},     {"F5", 0, 63},     {"F6", 0, 64},
    {"F7", 0, 65},     {"F8", 0, 66},     {"F9", 0, 67},     {"F10", 0, 68},
    {"F11", 0, 133},   {"F12", 0, 134},
}};

}  // namespace platform
