// What every program the DOS layer starts goes through on the host, a
// program of the drives or DOSBox: the child's signals set back to the
// system's, the parent deaf to Ctrl-C while the child has it, the exec's
// own error sent back through a close-on-exec pipe, and the wait.
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace platform {

// In the child, between fork and exec (async-signal-safe only): the
// signals the engine handles back to their defaults, none blocked.
void ResetChildSignals();

// In the child when its exec failed: errno to the parent, and the end.
[[noreturn]] void ReportExecFailure(int errorPipe);

// The exec's own error, sent by the child through the pipe; 0 when it
// started.
int AwaitStart(int errorPipe);

// Waits for the child; gives its wait status.
int AwaitEnd(pid_t child);

// Ctrl-C while the child runs belongs to the child, as the engine's break
// handling is handed back to the system for the run.
struct ParentSignalsIgnored {
  struct sigaction savedInt {};
  struct sigaction savedQuit {};
  ParentSignalsIgnored();
  ~ParentSignalsIgnored();
  ParentSignalsIgnored(const ParentSignalsIgnored&) = delete;
  ParentSignalsIgnored& operator=(const ParentSignalsIgnored&) = delete;
};

}  // namespace platform
