// The host side of a child program (see the header's contract).
#include "platform/dos/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {
namespace {

constexpr int kChildSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

}  // namespace

// Ignored signals and the blocked mask survive an exec, so without this the new program could
// start deaf to Ctrl-C.
void ResetChildSignals() {
  for (int signo : kChildSignals) std::signal(signo, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void ReportExecFailure(int errorPipe) {
  // Taken first, since the write may itself change errno.
  int error = errno;
  ssize_t ignored = ::write(errorPipe, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

int AwaitStart(int errorPipe) {
  int error = 0;
  ssize_t got;
  do {
    got = ::read(errorPipe, &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  // A successful exec closes the child's end, so the read gives 0 bytes and the result is 0; the
  // parent must have closed its own write end, or the read never ends.
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

int AwaitEnd(pid_t child) {
  int waitStatus = 0;
  // A signal that interrupts the wait is not the child's end.
  while (::waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  return waitStatus;
}

ParentSignalsIgnored::ParentSignalsIgnored() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &savedInt);
  sigaction(SIGQUIT, &ignore, &savedQuit);
}

ParentSignalsIgnored::~ParentSignalsIgnored() {
  sigaction(SIGINT, &savedInt, nullptr);
  sigaction(SIGQUIT, &savedQuit, nullptr);
}

}  // namespace platform
