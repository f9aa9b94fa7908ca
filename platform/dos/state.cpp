/*
 * Holds the one DosState, built at the first call of Dos(), and turns drive letters and DOS drive
 * numbers into indexes of its drives.
 */
#include "platform/dos/state.h"

namespace platform {

DosState& Dos() {
  static DosState state;
  return state;
}

int DriveFromLetter(char letter) {
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  return -1;
}

int MappedDriveFromDosNumber(uint8_t drive) {
  int index = drive == 0 ? Dos().currentDrive : drive - 1;
  if (index < 0 || index >= 26 || !Dos().drives[index].Mapped()) return -1;
  return index;
}

}  // namespace platform
