// The checks made before anything is installed: enough free space on the
// target drive and a recent enough DOS. A failed check shows its dialog and
// always ends the run; there is no retry.
#include <string>

#include "console/messages.h"
#include "console/screen.h"
#include "engine/handlers.h"
#include "engine/script.h"
#include "engine/startup.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kDriveC = 3;  // DOS counts A as 1

// The drive named in `path` ("X:" anywhere, the last letter in alphabetical
// order winning), else C: never the current drive.
uint8_t DriveNamedIn(const std::string& path) {
  uint8_t drive = kDriveC;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char named[] = {letter, ':', '\0'};
    if (path.find(named) != std::string::npos) drive = static_cast<uint8_t>(letter - 'A' + 1);
  }
  return drive;
}

}  // namespace

void OpRequiredSpace() {
  // Eight decimal digits, units first, in 32-bit arithmetic: bytes above 9
  // wrap as a 32-bit sum would rather than overflow.
  uint32_t bytes = 0, power = 1;
  for (int digit = 0; digit < 8; ++digit, power *= 10) bytes += NextParam() * power;
  Interp().RequiredBytes = static_cast<int32_t>(bytes);
}

void OpCheckSpace() {
  int32_t required = Interp().RequiredBytes;
  if (required <= 0) return;  // the text is not even fetched
  std::string path = UpperCase(NextText().view());
  int32_t free = platform::DosDiskFree(DriveNamedIn(path));
  if (free >= required) return;
  // A drive that does not exist reports -1.
  MessageDialog(free == -1 ? platform::kAccessDenied : NotEnoughSpace, "");
  FatalExit();
}

void OpDosVersion() {
  uint8_t major = NextParam();
  uint8_t minor = NextParam();
  uint8_t dosMajor = 0, dosMinor = 0;
  platform::DosVersion(dosMajor, dosMinor);
  if (dosMajor > major || (dosMajor == major && dosMinor >= minor)) return;
  MessageDialog(WrongDosVersion, "");
  FatalExit();
}
