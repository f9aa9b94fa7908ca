#include "platform/worker_thread.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <system_error>

namespace platform {

unsigned ProcessorCount() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned reported = std::thread::hardware_concurrency();
  return reported > 0 ? reported : 1;
}

std::thread StartWorkerThread(std::function<void()> work) {
  // A new thread takes the signal mask of the one that starts it.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  std::thread worker;
  try {
    worker = std::thread(std::move(work));
  } catch (const std::system_error&) {
    // No thread to be had: the caller goes on with the workers it has.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return worker;
}

}  // namespace platform
