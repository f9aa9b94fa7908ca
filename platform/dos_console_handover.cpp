// The console's part in running a child program, through the backend's
// own ways of giving the terminal back and showing the screen.
#include "platform/host.h"

namespace platform {

void SuspendConsoleForChild() { CurrentBackend().Restore(); }

void ResumeConsoleAfterChild() { CurrentBackend().Present(); }

}  // namespace platform
