// DOS programs in DOSBox (see the header's contract): the scratch drive
// with the launcher, DOSBox's start and wait, and its report read back.
// A program start is rare next to the installation's own work, so the
// functions here are marked cold: the compiler makes them small, and the
// release engine stays small enough for an installation disk.
#include "platform/dos/dosbox_run.h"

#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/ascii.h"
#include "platform/dos/child_process.h"
#include "platform/dos/dosbox_command.h"
#include "platform/dos/dosbox_launcher.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_buffer.h"
#include "platform/dos/state.h"
#include "platform/host.h"

namespace platform {
namespace {

constexpr std::string_view kDosboxShell = "Z:\\COMMAND.COM";
constexpr std::string_view kLauncherName = "RUN.COM";
constexpr std::string_view kReportName = "RESULT";
// DOSBox's own drive, with its shell and tools, is Z:.
constexpr char kHighestScratchLetter = 'Y';

// Why DOSBox could not run the program: on standard error at once when
// headless, and after the terminal is given back otherwise.
// The parts are joined here, once, rather than at every call.
[[gnu::noinline]] void Tell(std::initializer_list<std::string_view> parts) {
  std::string line = "INSTALL: ";
  for (std::string_view part : parts) line += part;
  if (Host().headless) {
    std::fputs((line + "\n").c_str(), stderr);
    std::fflush(stderr);
  } else {
    SayAtEnd(line);
  }
}

[[gnu::cold]] std::string CommandText() {
  std::string text;
  for (const std::string& word : Host().dosboxCommand) text += (text.empty() ? "" : " ") + word;
  return text;
}

// A directory of the host's temporary place that only this run knows
// (mode 0700), holding the launcher and its report; removed with all in it.
struct ScratchDirectory {
  std::string path;
  ScratchDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/install-dosbox-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~ScratchDirectory() {
    if (!path.empty()) ::nftw(path.c_str(), RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
  }
  // What the program in DOSBox may have added there goes too; a link is
  // removed, never followed.
  static int RemoveEntry(const char* entry, const struct stat*, int, struct FTW*) {
    ::remove(entry);
    return 0;
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
};

char ScratchLetter() {
  for (char letter = kHighestScratchLetter; letter >= 'A'; --letter)
    if (!Dos().drives[static_cast<size_t>(letter - 'A')].Mapped()) return letter;
  return '\0';
}

[[gnu::cold]] std::vector<DosboxMount> Mounts(char scratchLetter, const std::string& scratchPath) {
  std::vector<DosboxMount> mounts(1, {scratchLetter, scratchPath, {}});
  for (size_t i = Dos().drives.size(); i-- > 0;)
    if (Dos().drives[i].Mapped())
      mounts.insert(mounts.begin(), {static_cast<char>('A' + i), Dos().drives[i].hostRoot, Host().labels[i]});
  return mounts;
}

[[gnu::cold]] std::string CurrentDirectory() {
  std::string directory = "\\";
  for (const std::string& name : Dos().drives[Dos().currentDrive].current) directory += name + "\\";
  if (directory.size() > 1) directory.pop_back();
  return directory;
}

// The scratch directory is this run's own (mode 0700), so its files are
// made and read by their host paths.
bool WriteHostFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && written;
}

int ReadReport(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  char bytes[4];
  const ssize_t got = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  return got < 0 ? -1 : LauncherReport(std::string_view(bytes, static_cast<size_t>(got)));
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

[[gnu::cold]] std::string EndText(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) return "was ended by signal " + std::to_string(WTERMSIG(waitStatus));
  return "ended with status " + std::to_string(WEXITSTATUS(waitStatus));
}

// Starts DOSBox and waits for it: the exec's errno, or 0 and its wait status.
[[gnu::cold]] int StartAndWait(std::vector<std::string>& arguments, std::vector<std::string>& environment, int& waitStatus) {
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);
  int errorPipe[2];
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) return errno;
  ParentSignalsIgnored ignored;
  CommitAllBuffers();  // the program may read what the script wrote
  SuspendConsoleForChild();
  pid_t child = ::fork();
  if (child == 0) {
    ResetChildSignals();
    ::execvpe(argv[0], argv.data(), envp.data());
    ReportExecFailure(errorPipe[1]);
  }
  const int forkError = child < 0 ? errno : 0;
  ::close(errorPipe[1]);
  const int error = child > 0 ? AwaitStart(errorPipe[0]) : forkError;
  ::close(errorPipe[0]);
  if (child > 0) waitStatus = AwaitEnd(child);
  ResumeConsoleAfterChild();
  return error;
}

// Runs `program` with `tail` in the DOS layer's current drive and directory.
[[gnu::cold]] Status RunLauncher(std::string_view program, std::string_view tail, const std::string& shown) {
  LauncherCall call{std::string(program), std::string(tail), Dos().currentDrive, CurrentDirectory(), {}};
  ScratchDirectory scratch;
  const char letter = ScratchLetter();
  if (scratch.path.empty() || letter == '\0') {
    Tell({scratch.path.empty() ? "cannot make a scratch directory for DOSBox to run "
                               : "no drive letter is left for DOSBox's scratch drive to run ",
          shown});
    return kFileNotFound;
  }
  call.reportPath = std::string(1, letter) + ":\\" + std::string(kReportName);
  const std::string launcher = JoinHostPath(scratch.path, std::string(kLauncherName));
  const std::string report = JoinHostPath(scratch.path, std::string(kReportName));
  std::vector<std::string> arguments;
  if (std::string refused = DosboxArguments(Host().dosboxCommand, Mounts(letter, scratch.path),
                                            std::string(1, letter) + ":\\" + std::string(kLauncherName), arguments);
      !refused.empty() || !WriteHostFile(launcher, LauncherProgram(call))) {
    if (refused.empty()) Tell({"cannot write DOSBox's launcher into ", scratch.path});
    else Tell({refused});
    return kFileNotFound;
  }
  std::vector<std::string> environment =
      DosboxEnvironment(environ, WithoutDisplay(Host().headless, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")));
  int waitStatus = 0;
  if (int error = StartAndWait(arguments, environment, waitStatus); error != 0) {
    Tell({"cannot start DOSBox as \"", CommandText(), "\" to run ", shown, ": ", std::strerror(error)});
    return kFileNotFound;
  }
  const int started = ReadReport(report);
  if (started < 0) {
    Tell({"DOSBox (\"", CommandText(), "\") ", EndText(waitStatus), " before it ran ", shown});
    return kFileNotFound;
  }
  if (started == kLauncherStarting) {
    Tell({"DOSBox (\"", CommandText(), "\") ", EndText(waitStatus), " while ", shown, " ran"});
    return kOk;
  }
  if (started != 0) Tell({"DOS in DOSBox could not start ", shown, " (DOS error ", std::to_string(started), ")"});
  return static_cast<Status>(started);
}

bool HasExtension(const std::string& name, std::string_view extension) {
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && base::UpperCase(name.substr(dot + 1)) == extension;
}

}  // namespace

bool DosboxChosen() { return !Host().dosboxCommand.empty(); }

[[gnu::cold]] DosProgramKind KindOfProgram(const HostDir& directory, const std::string& name) {
  char head[4] = {};
  const int fd = OpenAtRetrying(directory.fd(), name, O_RDONLY);
  ssize_t got = fd >= 0 ? ::read(fd, head, sizeof head) : -1;
  if (fd >= 0) ::close(fd);
  const std::string_view start(head, got > 0 ? static_cast<size_t>(got) : 0);
  if (start.substr(0, 2) == "#!" || start == "\x7F" "ELF") return DosProgramKind::kHost;
  if (start.substr(0, 2) == "MZ" || HasExtension(name, "COM")) return DosProgramKind::kProgram;
  if (HasExtension(name, "BAT")) return DosProgramKind::kBatch;
  return DosProgramKind::kHost;
}

[[gnu::cold]] Status RunInDosbox(const std::string& programPath, DosProgramKind kind, std::string_view commandTail) {
  if (kind == DosProgramKind::kBatch) {
    std::string tail = "/C " + programPath;
    if (!commandTail.empty()) tail += " " + std::string(commandTail);
    return RunLauncher(kDosboxShell, tail, programPath);
  }
  return RunLauncher(programPath, commandTail, programPath);
}

[[gnu::cold]] Status RunShellInDosbox(std::string_view commandTail) {
  return RunLauncher(kDosboxShell, commandTail, "DOSBox's shell");
}

}  // namespace platform
