// The checks made before anything is installed: enough free space on the
// target drive and a recent enough DOS. A failed check shows its dialog and
// returns false; the caller ends the run (there is no retry).
#pragma once

#include <cstdint>
#include <string_view>

namespace actions {

// Compares `requiredBytes` with the free space of the drive named in
// `path` ("X:" anywhere in it, the last letter in alphabetical order
// winning, else C:; never the current drive). `path` is compared as given:
// the caller upper-cases it. A drive that does not exist shows the
// access-denied dialog, too little space the "Not enough free space"
// dialog with the bytes required.
bool CheckFreeSpace(std::string_view path, int32_t requiredBytes);
// True when DOS reports at least major.minor; otherwise the wrong-version
// dialog is shown.
bool CheckDosVersion(uint8_t major, uint8_t minor);

}  // namespace actions
