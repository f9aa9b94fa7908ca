// Required space, free-space check and DOS version: the parameters and
// texts are fetched here, the checks made in actions/, and a failed check
// ends the run.
#include <cstdio>

#include "actions/checks.h"
#include "base/ascii.h"
#include "engine/handlers.h"
#include "engine/program_start_end.h"
#include "engine/script.h"
#include "platform/platform.h"

namespace engine {

void OpRequiredSpace() {
  // Eight decimal digits, units first, in 32-bit arithmetic: bytes above 9
  // wrap as a 32-bit sum would rather than overflow.
  uint32_t bytes = 0, power = 1;
  for (int digit = 0; digit < 8; ++digit, power *= 10) bytes += NextParam() * power;
  Interp().RequiredBytes = static_cast<int32_t>(bytes);
  if (platform::TraceEnabled()) {
    char line[32];
    std::snprintf(line, sizeof line, "%ld bytes", static_cast<long>(Interp().RequiredBytes));
    platform::TraceAppend(line);
  }
}

void OpCheckSpace() {
  int32_t required = Interp().RequiredBytes;
  if (required <= 0) return;  // the text is not even fetched
  std::string path = base::UpperCase(NextText().view());
  if (!actions::CheckFreeSpace(path, required)) FatalExit();
}

void OpDosVersion() {
  uint8_t major = NextParam();
  uint8_t minor = NextParam();
  if (!actions::CheckDosVersion(major, minor)) FatalExit();
}

}  // namespace engine
