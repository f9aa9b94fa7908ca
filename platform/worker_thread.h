// Worker threads for plain computing in the floors above (decoding pieces
// of an archive at once). A worker is started with every signal blocked, so
// that Ctrl-C, the ending signals and a child's end keep reaching the
// program's own thread, which the rest of the host relies on. Workers make
// no DOS call and touch neither the screen nor the keyboard.
#pragma once

#include <functional>
#include <thread>

namespace platform {

// The processors this program may run on; at least 1.
unsigned ProcessorCount();

// A thread that is not joinable when none could be started.
std::thread StartWorkerThread(std::function<void()> work);

}  // namespace platform
