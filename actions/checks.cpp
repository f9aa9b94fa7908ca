/*
 * Compares what the machine reports, free bytes on a drive or the DOS version, with what the
 * caller needs, and shows a dialog before returning false.
 */
#include "actions/checks.h"

#include <cstdio>

#include "console/messages.h"
#include "platform/platform.h"

namespace actions {

namespace {

// DriveNamedIn's answer when no drive is named.
constexpr uint8_t kDriveC = platform::DriveNumber('C');

// The drive named in `path`, else C:.
uint8_t DriveNamedIn(std::string_view path) {
  uint8_t drive = kDriveC;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char named[] = {letter, ':'};
    // No break on a match, so a later letter replaces an earlier one: "D:\X A:" gives 4 for D:,
    // not 1.
    if (path.find(std::string_view(named, 2)) != std::string_view::npos) drive = platform::DriveNumber(letter);
  }
  return drive;
}

}  // namespace

bool CheckFreeSpace(std::string_view path, int32_t requiredBytes) {
  int32_t free = platform::DosDiskFree(DriveNamedIn(path));
  if (platform::TraceEnabled()) {
    char line[64];
    std::snprintf(line, sizeof line, "%c: %ld free, %ld needed", 'A' + DriveNamedIn(path) - 1,
                  static_cast<long>(free), static_cast<long>(requiredBytes));
    platform::TraceAppend(line);
  }
  // The -1 of a missing drive fails this test too, provided requiredBytes is not negative.
  if (free >= requiredBytes) return true;
  // A drive that does not exist reports -1.
  console::MessageDialog(free == -1 ? platform::kAccessDenied : base::NotEnoughSpace, "", requiredBytes);
  return false;
}

bool CheckDosVersion(uint8_t major, uint8_t minor) {
  uint8_t dosMajor = 0, dosMinor = 0;
  platform::DosVersion(dosMajor, dosMinor);
  // The minor number counts only when the majors are equal: with 3.30 required, 4.0 passes and
  // 3.20 fails.
  if (dosMajor > major || (dosMajor == major && dosMinor >= minor)) return true;
  console::MessageDialog(base::WrongDosVersion, "");
  return false;
}

}  // namespace actions
