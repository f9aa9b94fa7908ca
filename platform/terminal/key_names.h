// Internal to platform/: the names of the key notation of --keys and
// --record, <Name> for each key here (matched without regard to case), with
// what the program reads for it: a byte, or 0 and a scan code (or, for
// <Clear>, the fed value that a line input reads as 0 and kScanClear).
#pragma once

#include <array>
#include <string_view>

#include "platform/host.h"
#include "platform/key_codes.h"

namespace platform {

struct KeyName {
  std::string_view name;
  int first;   // byte, or 0 for an extended key
  int second;  // scan code, or -1
};

inline constexpr std::array<KeyName, 27> kKeyNames = {{
    {"Enter", kKeyEnter, -1},       {"Esc", kKeyEsc, -1},
    {"Tab", kKeyTab, -1},           {"BS", kKeyBackspace, -1},
    {"Up", kExtendedKey, kScanUp},  {"Down", kExtendedKey, kScanDown},
    {"Left", kExtendedKey, kScanLeft}, {"Right", kExtendedKey, kScanRight},
    {"Home", kExtendedKey, kScanHome}, {"End", kExtendedKey, kScanEnd},
    {"Ins", kExtendedKey, kScanIns},   {"Del", kExtendedKey, kScanDel},
    {"PgUp", kExtendedKey, kScanPgUp}, {"PgDn", kExtendedKey, kScanPgDn},
    {"F1", kExtendedKey, kScanF1},  {"F2", kExtendedKey, kScanF2},
    {"F3", kExtendedKey, kScanF3},  {"F4", kExtendedKey, kScanF4},
    {"F5", kExtendedKey, kScanF5},  {"F6", kExtendedKey, kScanF6},
    {"F7", kExtendedKey, kScanF7},  {"F8", kExtendedKey, kScanF8},
    {"F9", kExtendedKey, kScanF9},  {"F10", kExtendedKey, kScanF10},
    {"F11", kExtendedKey, kScanF11}, {"F12", kExtendedKey, kScanF12},
    // No key of a keyboard: only fed keys and answer rules give it.
    {"Clear", kFedClear, -1},
}};

}  // namespace platform
