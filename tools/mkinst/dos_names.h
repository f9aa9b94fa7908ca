// The names DOS can hold, as mkinst pack and mkinst new check them before
// anything is written: 8.3, of the characters DOS takes, and no device.
#pragma once

#include <string_view>

namespace mkinst {

// 1 to 8 characters, optionally a "." and 1 to 3 more, all of them ones
// DOS takes in a name (upper case already).
bool FitsDosName(std::string_view name);

// A member named like a DOS device (with any extension) would be written to
// that device on extraction, not into a file.
bool IsDeviceName(std::string_view name);

}  // namespace mkinst
