// The DOS layer's single instance: what each drive letter is on the host,
// each drive's current directory, and the current drive.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/path.h"

namespace platform {

struct DriveState {
  std::string hostRoot;              // the real path of the drive's directory; empty = no drive
  HostDir root;                      // that directory, opened once: every path starts here
  std::vector<std::string> current;  // current directory, 8.3 names from the root
  bool Mapped() const { return !hostRoot.empty(); }
};

struct DosState {
  std::array<DriveState, 26> drives;
  uint8_t currentDrive = 2;  // 0 = A
};

DosState& Dos();

// Drive number 0..25 of a letter in either case; -1 for anything else.
int DriveFromLetter(char letter);
// drive: 0 = current, 1 = A ... 26 = Z. Gives 0..25, or -1 when that drive
// is not mapped.
int MappedDriveFromDosNumber(uint8_t drive);

}  // namespace platform
