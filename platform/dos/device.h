// The character devices LPT1, LPT2, LPT3, COM1 and COM2. As on DOS, a
// device answers to its name in any directory of any drive, in any case,
// with any extension and with or without a trailing colon ("lpt1",
// "C:\TMP\LPT1.TXT", "COM2:"). Each one writes to the host file given by
// --device NAME=PATH, appending to it; a device without a target does not
// open (status 160, write fault).
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

// The device's name ("LPT1") when the path's last name is one; empty
// otherwise.
std::string DeviceNameOf(std::string_view path);
Status OpenDevice(const std::string& device, DosFile& file);

}  // namespace platform
