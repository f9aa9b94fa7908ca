// Worker threads for plain computing in the floors above (decoding pieces
// of an archive at once). A worker is started with every signal blocked, so
// that Ctrl-C, the ending signals and a child's end keep reaching the
// program's own thread, which the rest of the host relies on. Workers make
// no DOS call and touch neither the screen nor the keyboard.
#pragma once

#include <chrono>
#include <system_error>
#include <thread>

namespace platform {

// The processors this program may run on; at least 1.
unsigned ProcessorCount();

// A thread that is not joinable when none could be started, or when the
// program has a single processor, where a second thread only takes turns
// with the first.
template <class Work>
std::thread StartWorkerThread(Work work);

// Runs `handler` in the child of every later fork, where no worker is
// left: an owner of workers then knows to go on without them.
void OnForkedChild(void (*handler)());

// Blocks every signal in the calling thread until destroyed, so that a
// thread started meanwhile starts with all of them blocked.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked();
  ~AllSignalsBlocked();
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  unsigned long previous_[16];  // the caller's mask, as sigset_t holds it
};

// Whether `ready()` comes true within `watchTime`, watched without
// sleeping: a wait for work that takes a fraction of a millisecond would
// often end before a sleeping thread were woken. The caller sleeps when it
// did not.
// Whether watching pays: only with processors enough that the thread
// watched for runs meanwhile without the watcher taking its turn.
bool WatchingPays();

template <class Ready>
bool WatchBriefly(Ready ready, std::chrono::microseconds watchTime) {
  if (!WatchingPays()) return ready();
  const auto until = std::chrono::steady_clock::now() + watchTime;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    if (std::chrono::steady_clock::now() >= until) return false;
  }
}

template <class Work>
std::thread StartWorkerThread(Work work) {
  if (ProcessorCount() < 2) return {};
  const AllSignalsBlocked blocked;
  try {
    return std::thread(std::move(work));
  } catch (const std::system_error&) {
    // No thread to be had: the caller goes on with the workers it has.
    return {};
  }
}

}  // namespace platform
