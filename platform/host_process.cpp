// The process of the run: the signals from outside that end it, and every
// way out (a normal end, a quit, a run-time error, the step limit, a
// restart asked for, a signal), each with its log flushed, its dump
// written, the terminal given back and its line on standard error.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/host_buffer.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace platform {
namespace {

void (*gExitHook)() = nullptr;
void (*gProcessEndHandler)(int) = nullptr;
bool gEnding = false;
EndKind gEndKind = EndKind::Normal;
uint64_t gStepsTaken = 0;
uint16_t gRunErrorLocation = 0;  // reported by RangeError
std::string gFinalMessage;  // printed to standard error once the terminal is back

std::atomic<int> gPendingSignal{0};

// A signal also writes a byte here, so that a wait for a key that began just
// after the signal arrived still wakes (poll on the read end).
int gWakePipe[2] = {-1, -1};

extern "C" void OnSignal(int signo) {
  gPendingSignal.store(signo);
  if (gWakePipe[1] >= 0) {
    const int saved = errno;
    [[maybe_unused]] ssize_t ignored = ::write(gWakePipe[1], "", 1);
    errno = saved;
  }
}

// Every signal sent from outside whose default action ends the process
// ends the run the orderly way instead (log flushed, dump written, terminal
// restored), with 128 + its number (255 for SIGINT). The signals of a
// program's own faults are the terminal backend's (see terminal/backend.cpp).
constexpr int kEndingSignals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGXCPU, SIGSTKFLT};

[[noreturn]] void FinishProcess(int exitStatus) {
  // As DOS closes a program's files when it ends, what is held for files
  // still open is written.
  if (const Status status = CommitAllBuffers(); status != kOk) {
    gFinalMessage += "INSTALL: a file still open at the end could not be written out (DOS error " +
                     std::to_string(status) + ").\n";
  }
  gFinalMessage += CloseRunRecords(exitStatus);
  RestoreBackend();
  if (!gFinalMessage.empty()) std::fputs(gFinalMessage.c_str(), stderr);
  std::fflush(stdout);
  std::fflush(stderr);
  if (gProcessEndHandler) gProcessEndHandler(exitStatus);
  std::_Exit(exitStatus);
}

[[noreturn]] void EndInterrupted(std::string_view what, int exitStatus) {
  SayAtEnd("INSTALL: " + std::string(what) + " " + ScreenPlace() + "; ending with status " +
           std::to_string(exitStatus));
  EndRun(EndKind::Interrupted, exitStatus);
}

}  // namespace

void InstallSignalHandlers() {
  if (gWakePipe[0] < 0 && ::pipe2(gWakePipe, O_NONBLOCK | O_CLOEXEC) != 0) gWakePipe[0] = gWakePipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking key read returns at once
  for (int signo : kEndingSignals) sigaction(signo, &action, nullptr);
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) sigaction(signo, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit is a failed write (101), not the end of the program.
  std::signal(SIGXFSZ, SIG_IGN);
}

void ResetRunEnd() {
  gExitHook = nullptr;
  gEnding = false;
  gEndKind = EndKind::Normal;
  gStepsTaken = 0;
  gFinalMessage.clear();
}

int SignalWakeFd() { return gWakePipe[0]; }

void DrainSignalWake() {
  char bytes[64];
  while (gWakePipe[0] >= 0 && ::read(gWakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

void SetExitHook(void (*hook)()) { gExitHook = hook; }
void SetProcessEndHandler(void (*handler)(int exitStatus)) { gProcessEndHandler = handler; }

std::string ScreenPlace() {
  const std::string title = TitleRowText();
  return "at the screen " + (title.empty() ? std::string("with a blank title row") : "titled \"" + title + "\"");
}

void SayAtEnd(std::string_view line) {
  gFinalMessage += line;
  gFinalMessage += '\n';
}

EndKind RunEndKind() { return gEndKind; }

void FedKeysUsedUp() {
  const char* rules = Host().answers.empty() ? "" : " and no answer rule matches";
  SayAtEnd("INSTALL: the fed keys are used up" + std::string(rules) + " " + ScreenPlace() + "; ending with status 3");
  EndRun(EndKind::KeysUsedUp, 3);
}

void EndProcess(int exitStatus) { EndRun(EndKind::Normal, exitStatus); }

void EndRun(EndKind kind, int exitStatus) {
  if (gEnding) FinishProcess(exitStatus);
  gEnding = true;
  gEndKind = kind;
  if (gExitHook) gExitHook();
  PresentIfChosen();
  // The run's own status would read as a run that left its dump or result.
  const int runStatus = exitStatus;
  const std::string& dumpPath = Host().dumpPath;
  if (!dumpPath.empty() && !WriteDumpFile(FormatDump(runStatus))) {
    gFinalMessage += "INSTALL: cannot write the screen dump to " + dumpPath + " (the run ended with status " +
                     std::to_string(runStatus) + ")\n";
    exitStatus = kDumpNotWritten;
  }
  const std::string& resultPath = Host().resultPath;
  if (!resultPath.empty() &&
      !WriteResultFile(FormatResult({exitStatus, kind, ScreenRows(), LastRunMade()}))) {
    gFinalMessage += "INSTALL: cannot write the result to " + resultPath + " (the run ended with status " +
                     std::to_string(runStatus) + ")\n";
    exitStatus = kDumpNotWritten;
  }
  FinishProcess(exitStatus);
}

void RunError(int errorNumber, uint32_t location) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %d at %04X:%04X.", errorNumber,
                static_cast<unsigned>(location >> 16), static_cast<unsigned>(location & 0xFFFF));
  // Said where the run stood before the report moved the screen.
  const std::string place = ScreenPlace();
  WriteLine(text);
  text[std::strlen(text) - 1] = '\0';  // the full stop: the line goes on
  gFinalMessage.clear();
  SayAtEnd(std::string("INSTALL: ") + text + ", " + place + "; ending with status " + std::to_string(errorNumber));
  EndRun(EndKind::RuntimeError, errorNumber);
}

void SetRunErrorLocation(uint16_t location) { gRunErrorLocation = location; }

int InstructionAt() { return gStepsTaken == 0 ? -1 : gRunErrorLocation; }

void RangeError(uint16_t site) { RunError(201, (static_cast<uint32_t>(gRunErrorLocation) << 16) | site); }

void PollBreak() {
  PresentOwed();
  int signo = gPendingSignal.load();
  if (signo == 0 || gEnding) return;
  gPendingSignal.store(0);
  if (signo == SIGINT) EndInterrupted("interrupted by Ctrl-C", 255);
  const char* name = sigabbrev_np(signo);
  EndInterrupted("ended by signal " + std::to_string(signo) + (name ? std::string(" (SIG") + name + ")" : ""),
                 128 + signo);
}

void StepTaken() {
  PollBreak();
  ++gStepsTaken;
  const std::optional<uint64_t>& maxSteps = Host().maxSteps;
  if (maxSteps && gStepsTaken > *maxSteps) {
    SayAtEnd("INSTALL: the step limit (--max-steps " + std::to_string(*maxSteps) + ") is reached " +
             ScreenPlace() + "; ending with status 4");
    EndRun(EndKind::MaxSteps, 4);
  }
}

void BiosRestart(uint16_t resetFlag) {
  bool warm = resetFlag == 0x1234;
  gFinalMessage = std::string("INSTALL: the script asked for a ") + (warm ? "warm" : "cold") +
                  " restart of the machine; the host is not restarted.\n";
  EndRun(EndKind::Restart, warm ? 5 : 6);
}

}  // namespace platform
