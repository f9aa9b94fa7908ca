/*
 * Takes the processor count from the affinity mask; that count decides whether a worker is started
 * and whether a waiter spins. AllSignalsBlocked saves the caller's mask and blocks signals around
 * a thread's start. The new thread inherits the blocked mask, and the destructor gives the caller
 * its own back.
 */
#include "platform/worker_thread.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <cstring>

namespace platform {

static_assert(sizeof(sigset_t) <= sizeof(unsigned long[16]), "the saved mask holds a sigset_t");

unsigned ProcessorCount() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned reported = std::thread::hardware_concurrency();
  // hardware_concurrency() may return 0 when the number cannot be told.
  return reported > 0 ? reported : 1;
}

bool WatchingPays() {
  // The calling thread, the writer and a worker at the least.
  static const bool pays = ProcessorCount() >= 3;
  // Worked out once: a later change of affinity alters ProcessorCount() but not this answer.
  return pays;
}

void OnForkedChild(void (*handler)()) { pthread_atfork(nullptr, nullptr, handler); }

AllSignalsBlocked::AllSignalsBlocked() {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  std::memcpy(previous_, &previous, sizeof previous);
}

AllSignalsBlocked::~AllSignalsBlocked() {
  sigset_t previous;
  std::memcpy(&previous, previous_, sizeof previous);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace platform
