// The console's part in running a child program: the backend lends the
// terminal to the child and takes it back afterwards.
#include "platform/host.h"

namespace platform {

void SuspendConsoleForChild() { CurrentBackend().SuspendForChild(); }

void ResumeConsoleAfterChild() { CurrentBackend().ResumeAfterChild(); }

}  // namespace platform
