// Load and execute: the mapped host file runs directly, without a shell,
// with the command tail split at blanks as its arguments; the DOS layer
// waits for it. The host environment is the DOS environment.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/dos/device.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_buffer.h"
#include "platform/dos/path.h"
#include "platform/dos/fault_points.h"
#include "platform/host.h"

namespace platform {
namespace {

constexpr int kChildSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

std::vector<std::string> SplitAtBlanks(std::string_view tail) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    size_t start = i;
    while (i < tail.size() && tail[i] != ' ' && tail[i] != '\t') ++i;
    if (i > start) words.emplace_back(tail.substr(start, i - start));
  }
  return words;
}

// The program as found: the open directory that holds it and its name
// there (a link inside the drive already followed), and its host path,
// which the program gets as its own name.
struct Program {
  HostDir directory;
  std::string name;
  std::string hostPath;
};

// A program that is not there is 2 or 3, and so is one on a drive that does
// not exist: the caller offers to retry, for a disk still to be inserted.
Status FindProgram(std::string_view programPath, Program& program) {
  if (!DeviceNameOf(programPath).empty()) return kAccessDenied;
  DosPath path;
  HostEntry entry;
  Status status = ResolveEntry(programPath, path, entry);
  if (status == kInvalidDrive) return kPathNotFound;
  if (status != kOk) return status;
  if (entry.kind == EntryKind::kMissing) return kFileNotFound;
  if (entry.kind != EntryKind::kFile ||
      ::faccessat(entry.targetDir.fd(), entry.targetName.c_str(), X_OK, 0) != 0)
    return kAccessDenied;
  program = {entry.targetDir, entry.targetName, entry.hostPath};
  return kOk;
}

// The child starts in the host directory of the current DOS directory, as
// a DOS program would.
HostDir CurrentHostDirectory() {
  DosPath path;
  HostDir directory;
  if (ParseDosPath("", path) == kOk && ResolveDirectory(path, directory) == kOk) return directory;
  return {};
}

// Only async-signal-safe calls between fork and exec. The program is run
// from its open directory by a name that is not a link, so that nothing
// put in its place since it was found can run instead. A script's
// interpreter reads the script through that directory, so when the first
// try finds the close-on-exec directory gone, the child hands a copy of it
// on (to that program only).
[[noreturn]] void RunChild(const int programDirectory, const char* name, char* const* argv,
                           int directory, int errorPipe) {
  for (int signo : kChildSignals) std::signal(signo, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (directory >= 0 && ::fchdir(directory) != 0) {
    // The program still runs, from wherever the engine was started.
  }
  ::execveat(programDirectory, name, argv, environ, AT_SYMLINK_NOFOLLOW);
  if (errno == ENOENT) {
    int inherited = ::dup(programDirectory);
    if (inherited >= 0) ::execveat(inherited, name, argv, environ, AT_SYMLINK_NOFOLLOW);
  }
  int error = errno;
  ssize_t ignored = ::write(errorPipe, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

// The exec's own error, sent by the child through the pipe; 0 when it
// started.
int AwaitStart(int errorPipe) {
  int error = 0;
  ssize_t got;
  do {
    got = ::read(errorPipe, &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

void AwaitEnd(pid_t child) {
  int waitStatus = 0;
  while (::waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
  }
}

// Ctrl-C while the child runs belongs to the child, as the engine's break
// handling is handed back to the system for the run.
struct ParentSignalsIgnored {
  struct sigaction savedInt {};
  struct sigaction savedQuit {};
  ParentSignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &savedInt);
    sigaction(SIGQUIT, &ignore, &savedQuit);
  }
  ~ParentSignalsIgnored() {
    sigaction(SIGINT, &savedInt, nullptr);
    sigaction(SIGQUIT, &savedQuit, nullptr);
  }
};

Status RunAndWait(const Program& program, const std::vector<std::string>& words) {
  std::vector<std::string> args{program.hostPath};
  args.insert(args.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  HostDir directory = CurrentHostDirectory();
  int errorPipe[2];
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) return kNotEnoughMemory;
  ParentSignalsIgnored ignored;
  CommitAllBuffers();  // the child may read what the script wrote
  SuspendConsoleForChild();
  pid_t child = ::fork();
  if (child == 0)
    RunChild(program.directory.fd(), program.name.c_str(), argv.data(), directory.fd(), errorPipe[1]);
  ::close(errorPipe[1]);
  int error = child > 0 ? AwaitStart(errorPipe[0]) : 0;
  ::close(errorPipe[0]);
  if (child > 0) AwaitEnd(child);
  ResumeConsoleAfterChild();
  if (child < 0) return kNotEnoughMemory;
  return error == 0 ? kOk : StatusFromErrno(error, IoDirection::kRead);
}

}  // namespace

Status DosExec(std::string_view programPath, std::string_view commandTail) {
  PollBreak();
  if (Status fault = FaultAt(DosCall::Exec); fault != kOk) return fault;
  Program program;
  Status status = FindProgram(programPath, program);
  if (status != kOk) return status;
  return RunAndWait(program, SplitAtBlanks(commandTail));
}

std::string DosGetEnv(std::string_view name) {
  PollBreak();
  const char* value = std::getenv(std::string(name).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace platform
