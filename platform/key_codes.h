// The DOS key codes: what a DOS program reads for a key (a byte, or 0 and
// then the key's scan code), shared by the console, the key decoding, the
// key notation of --keys and the key names of the script language. Only
// constants: including it links nothing.
#pragma once

#include <cstdint>

namespace platform {

// The first byte of a key without a character; its scan code follows.
inline constexpr uint8_t kExtendedKey = 0;

inline constexpr uint8_t kKeyBackspace = 8;
inline constexpr uint8_t kKeyTab = 9;
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyEsc = 27;
inline constexpr uint8_t kKeySpace = 32;

inline constexpr uint8_t kScanShiftTab = 15;
inline constexpr uint8_t kScanF1 = 59, kScanF2 = 60, kScanF3 = 61, kScanF4 = 62, kScanF5 = 63, kScanF6 = 64,
                         kScanF7 = 65, kScanF8 = 66, kScanF9 = 67, kScanF10 = 68, kScanF11 = 133, kScanF12 = 134;
inline constexpr uint8_t kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanLeft = 75, kScanRight = 77,
                         kScanEnd = 79, kScanDown = 80, kScanPgDn = 81, kScanIns = 82, kScanDel = 83;
// <Clear> of the key notation, as a line input reads it (ReadLineKey): 0,
// then FFh, a scan code that no PC keyboard gives. Only fed keys and answer
// rules produce it; every other key read passes it over.
inline constexpr uint8_t kScanClear = 0xFF;

}  // namespace platform
