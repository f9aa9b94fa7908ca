// Load and execute: the mapped host file runs directly, without a shell,
// with the command tail split at blanks as its arguments; the DOS layer
// waits for it. The host environment is the DOS environment. With --dosbox,
// a DOS program (and the shell) runs in DOSBox instead (dosbox_run.h), once
// the program has been found on its drive here.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/dos/child_process.h"
#include "platform/dos/device.h"
#include "platform/dos/dosbox_run.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_buffer.h"
#include "platform/dos/path.h"
#include "platform/dos/fault_points.h"
#include "platform/host.h"

namespace platform {
namespace {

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
  if (entry.kind != EntryKind::kFile) return kAccessDenied;
  program = {entry.targetDir, entry.targetName, entry.hostPath};
  return kOk;
}

bool HostExecutable(const Program& program) {
  return ::faccessat(program.directory.fd(), program.name.c_str(), X_OK, 0) == 0;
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
  ResetChildSignals();
  if (directory >= 0 && ::fchdir(directory) != 0) {
    // The program still runs, from wherever the engine was started.
  }
  ::execveat(programDirectory, name, argv, environ, AT_SYMLINK_NOFOLLOW);
  if (errno == ENOENT) {
    int inherited = ::dup(programDirectory);
    if (inherited >= 0) ::execveat(inherited, name, argv, environ, AT_SYMLINK_NOFOLLOW);
  }
  ReportExecFailure(errorPipe);
}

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

Status DosExec(std::string_view programPath, std::string_view commandTail, ExecAs as) {
  PollBreak();
  if (Status fault = FaultAt(DosCall::Exec); fault != kOk) return fault;
  if (as == ExecAs::kShell && DosboxChosen()) return RunShellInDosbox(commandTail);
  Program program;
  Status status = FindProgram(programPath, program);
  if (status != kOk) return status;
  if (DosboxChosen()) {
    const DosProgramKind kind = KindOfProgram(program.directory, program.name);
    if (kind != DosProgramKind::kHost) return RunInDosbox(DosFullPath(programPath), kind, commandTail);
  }
  if (!HostExecutable(program)) return kAccessDenied;
  return RunAndWait(program, SplitAtBlanks(commandTail));
}

std::string DosGetEnv(std::string_view name) {
  PollBreak();
  const char* value = std::getenv(std::string(name).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace platform
