// Start-up and every way out of the host layer: the host options, the
// backend choice, signals, the exit path with dump and terminal restore,
// and the run-time error stop.
#include "platform/host.h"
#include "base/ascii.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/dos_device.h"
#include "platform/dos_host_buffer.h"
#include "platform/fault_points.h"
#include "platform/platform.h"

namespace platform {
namespace {

HostOptions gHost;
std::unique_ptr<Backend> gBackend;
std::vector<uint8_t> gImageBytes;
bool gHasImage = false;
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
// program's own faults are the terminal backend's (see terminal.cpp).
constexpr int kEndingSignals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGXCPU, SIGSTKFLT};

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

constexpr std::string_view kUsage =
    "Usage: INSTALL [host options] [--] [DOS parameters ...]\n"
    "Runs the installation script embedded in this program on an 80 x 25 text screen.\n"
    "\n"
    "Host options:\n"
    "  --drive X=DIR        DOS drive X: is the host directory DIR (repeatable;\n"
    "                       default: C: is the current directory)\n"
    "  --cwd X:\\PATH        current drive and directory at start\n"
    "  --label X=LABEL      volume label of drive X: (up to 11 characters)\n"
    "  --free X=BYTES       free space that drive X: reports\n"
    "  --dos-version M.N    DOS version reported (default 6.22)\n"
    "  --video-mode N       BIOS video mode byte (7 = monochrome; default 3)\n"
    "  --device NAME=PATH   where LPT1..LPT3, COM1, COM2 write (a host file, appended)\n"
    "  --image FILE         run this 18,140-byte script image instead of the embedded one\n"
    "  --keys TEXT          keystrokes to feed first, e.g. 'C:\\GAME<Enter><Esc>' (repeatable)\n"
    "  --keys-file FILE     the same, read from a file (newlines ignored)\n"
    "  --headless           no terminal: the screen lives in memory, keys only from --keys\n"
    "                       (on when standard input or output is not a terminal)\n"
    "  --max-steps N        end with status 4 after N instructions\n"
    "  --dump FILE          write the final screen to FILE when the program ends (a regular\n"
    "                       file; checked, and made if need be, before anything runs)\n"
    "  --trace FILE         write one line per instruction run to FILE: offset, name,\n"
    "                       expanded texts, and what came of it (keys, jumps, files)\n"
    "  --record FILE        write every key read to FILE in the --keys notation, so\n"
    "                       that --keys-file FILE replays the run\n"
    "  --quit-status N      exit status of a quit (a dialog's ESC, a failed check;\n"
    "                       default 0, as on DOS)\n"
    "  --fault CALL:N:CODE[:COUNT]\n"
    "                       testing aid: from the N-th use of the DOS call CALL on, COUNT\n"
    "                       uses (default 1) fail with DOS status CODE (repeatable). CALL is\n"
    "                       open create read write close delete makedir changedir findfirst\n"
    "                       findnext getstamp setstamp diskfree exec; write:N:101 is a short\n"
    "                       write (half stored), as a full disk gives\n"
    "  --help, --version    print this or the version and exit\n"
    "\n"
    "Key names: <Enter> <Esc> <Tab> <BS> <Up> <Down> <Left> <Right> <Home> <End> <Ins>\n"
    "<Del> <PgUp> <PgDn> <F1>..<F12> <C-c> <lt> <0xHH>.\n"
    "Exit status: 0 normal end or quit, 2 bad host options, 3 fed keys used up (headless),\n"
    "4 --max-steps reached, 5 warm restart asked, 6 cold restart asked, 201/202/203\n"
    "run-time errors, 255 Ctrl-C, 128+N a signal N from outside that ends a program\n"
    "(129 hang-up, 131 quit, 138 SIGUSR1, 143 termination ...), 7 the run ended but its\n"
    "--dump could not be written. With --quit-status N a quit ends with N instead of 0.\n";

constexpr std::string_view kVersion = "INSTALL script engine 1.0\n";

int DriveIndex(std::string_view value, std::string& error, std::string_view option) {
  if (value.size() < 2 || value[1] != '=' || !std::isalpha(static_cast<unsigned char>(value[0]))) {
    error = std::string(option) + " wants X=VALUE with a drive letter X";
    return -1;
  }
  return base::UpperChar(value[0]) - 'A';
}

bool ParseUnsigned(std::string_view text, uint64_t limit, uint64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value <= limit;
}

// Reads a regular file of at most `limitBytes` (a directory, a FIFO or a
// device such as /dev/zero is refused, never read without end nor waited
// on: the file is opened without waiting and checked once open). Returns an
// error text, empty on success.
std::string ReadHostFile(const std::string& path, uintmax_t limitBytes, std::string& contents) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ENOENT ? "cannot read it (no such file)" : "cannot read it";
  struct stat info {};
  std::string error;
  if (::fstat(fd, &info) != 0) {
    error = "cannot read it";
  } else if (!S_ISREG(info.st_mode)) {
    error = "cannot read it (not a regular file)";
  } else if (static_cast<uintmax_t>(info.st_size) > limitBytes) {
    error = "too large (" + std::to_string(info.st_size) + " bytes)";
  } else {
    contents.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < contents.size()) {
      const ssize_t n = ::read(fd, contents.data() + got, contents.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got != contents.size()) error = "cannot read it";
  }
  ::close(fd);
  return error;
}

constexpr uintmax_t kKeysFileLimitBytes = 1 << 20;

struct OptionArity {
  std::string_view name;
  int values;  // 0 or 1
};

constexpr OptionArity kOptions[] = {
    {"--drive", 1}, {"--cwd", 1},   {"--label", 1},     {"--free", 1},     {"--dos-version", 1},
    {"--video-mode", 1}, {"--device", 1}, {"--image", 1}, {"--keys", 1}, {"--keys-file", 1},
    {"--headless", 0}, {"--max-steps", 1}, {"--dump", 1}, {"--fault", 1},
    {"--trace", 1}, {"--record", 1}, {"--quit-status", 1}, {"--help", 0}, {"--version", 0},
};

const OptionArity* FindOption(std::string_view name) {
  for (const OptionArity& option : kOptions)
    if (option.name == name) return &option;
  return nullptr;
}

std::string ApplyOption(const std::string& name, const std::string& value, HostOptions& o,
                        std::string& action) {
  std::string error;
  if (name == "--drive") {
    int d = DriveIndex(value, error, name);
    if (d < 0) return error;
    if (value.size() < 3) return "--drive " + value + ": no directory given";
    o.driveDirs[static_cast<size_t>(d)] = std::filesystem::absolute(value.substr(2)).lexically_normal().string();
  } else if (name == "--cwd") {
    o.cwd = value;
  } else if (name == "--label") {
    int d = DriveIndex(value, error, name);
    if (d < 0) return error;
    if (value.size() - 2 > 11) return "--label " + value + ": a label has at most 11 characters";
    o.labels[static_cast<size_t>(d)] = value.substr(2);
  } else if (name == "--free") {
    int d = DriveIndex(value, error, name);
    uint64_t bytes = 0;
    if (d < 0) return error;
    if (!ParseUnsigned(value.substr(2), UINT64_MAX / 10, bytes)) return "--free " + value + ": not a byte count";
    o.freeBytes[static_cast<size_t>(d)] = static_cast<int64_t>(bytes);
  } else if (name == "--dos-version") {
    size_t dot = value.find('.');
    uint64_t major = 0, minor = 0;
    if (dot == std::string::npos || !ParseUnsigned(value.substr(0, dot), 255, major) ||
        !ParseUnsigned(value.substr(dot + 1), 255, minor))
      return "--dos-version " + value + ": wants M.N, such as 6.22";
    o.dosMajor = static_cast<uint8_t>(major);
    o.dosMinor = static_cast<uint8_t>(minor);
  } else if (name == "--video-mode") {
    uint64_t mode = 0;
    if (!ParseUnsigned(value, 255, mode)) return "--video-mode " + value + ": wants 0..255";
    o.videoMode = static_cast<uint8_t>(mode);
  } else if (name == "--device") {
    size_t eq = value.find('=');
    std::string device = value.substr(0, eq);
    device = base::UpperCase(device);
    if (eq == std::string::npos || eq + 1 >= value.size() || device.empty() || DeviceNameOf(device) != device)
      return "--device " + value + ": wants NAME=PATH with NAME one of LPT1 LPT2 LPT3 COM1 COM2";
    o.devices[device] = std::filesystem::absolute(value.substr(eq + 1)).string();
  } else if (name == "--image") {
    o.imagePath = value;
  } else if (name == "--keys") {
    return ParseKeyNotation(value, o.fedKeys);
  } else if (name == "--keys-file") {
    std::string text;
    if (std::string failure = ReadHostFile(value, kKeysFileLimitBytes, text); !failure.empty())
      return "--keys-file " + value + ": " + failure;
    std::erase(text, '\n');
    std::erase(text, '\r');
    return ParseKeyNotation(text, o.fedKeys);
  } else if (name == "--headless") {
    o.headless = true;
  } else if (name == "--max-steps") {
    uint64_t steps = 0;
    if (!ParseUnsigned(value, UINT64_MAX / 10, steps)) return "--max-steps " + value + ": not a number";
    o.maxSteps = steps;
  } else if (name == "--dump") {
    o.dumpPath = value;
  } else if (name == "--fault") {
    FaultSpec spec;
    if (std::string failure = ParseFaultOption(value, spec); !failure.empty()) return failure;
    o.faults.push_back(spec);
  } else if (name == "--trace" || name == "--record") {
    (name == "--trace" ? o.tracePath : o.recordPath) = value;
  } else if (name == "--quit-status") {
    uint64_t status = 0;
    if (!ParseUnsigned(value, 255, status)) return "--quit-status " + value + ": wants 0..255";
    o.quitStatus = static_cast<int>(status);
  } else if (name == "--help") {
    action = "help";
  } else if (name == "--version") {
    action = "version";
  }
  return {};
}

// Reads and checks the --image file.
std::string LoadImageFile(const std::string& path) {
  std::string contents;
  // One byte more than an image may have, so that a longer file is named as such.
  if (std::string error = ReadHostFile(path, 18141, contents); !error.empty()) {
    if (error.rfind("too large", 0) != 0) return "--image " + path + ": " + error;
    return "--image " + path + ": not a script image (larger than 18140 bytes)";
  }
  if (contents.size() != 18140)
    return "--image " + path + ": not a script image (" + std::to_string(contents.size()) +
           " bytes, an image has 18140)";
  gImageBytes.assign(contents.begin(), contents.end());
  gHasImage = true;
  return {};
}

// Everything but the backend: options, image, drives.
std::string PrepareHost(const std::vector<std::string>& args, std::string& action) {
  gHost = HostOptions{};
  gImageBytes.clear();
  gHasImage = false;
  gExitHook = nullptr;
  gEnding = false;
  gEndKind = EndKind::Normal;
  gStepsTaken = 0;
  gFinalMessage.clear();
  CloseDumpFile();
  ClearFaults();
  std::string error = ParseHostOptions(args, gHost, action);
  if (!error.empty() || !action.empty()) return error;
  if (!gHost.imagePath.empty()) {
    error = LoadImageFile(gHost.imagePath);
    if (!error.empty()) return error;
  }
  if (error = OpenRunRecords(gHost); !error.empty()) return error;
  ResetConsole();
  error = StartDos();
  if (error.empty() && !gHost.dumpPath.empty()) {
    if (std::string why = OpenDumpFile(gHost.dumpPath); !why.empty()) error = "--dump " + gHost.dumpPath + ": " + why;
  }
  // Set once the drives are in place, so that the uses counted are the program's own.
  for (const FaultSpec& fault : gHost.faults) InjectFault(fault.call, fault.nthUse, fault.status, fault.count);
  return error;
}

[[noreturn]] void FinishProcess(int exitStatus) {
  // As DOS closes a program's files when it ends, what is held for files
  // still open is written.
  if (const Status status = CommitAllBuffers(); status != kOk) {
    gFinalMessage += "INSTALL: a file still open at the end could not be written out (DOS error " +
                     std::to_string(status) + ").\n";
  }
  gFinalMessage += CloseRunRecords(exitStatus);
  if (gBackend) gBackend->Restore();
  if (!gFinalMessage.empty()) std::fputs(gFinalMessage.c_str(), stderr);
  std::fflush(stdout);
  std::fflush(stderr);
  if (gProcessEndHandler) gProcessEndHandler(exitStatus);
  std::_Exit(exitStatus);
}

}  // namespace

HostOptions& Host() { return gHost; }

int SignalWakeFd() { return gWakePipe[0]; }

void DrainSignalWake() {
  char bytes[64];
  while (gWakePipe[0] >= 0 && ::read(gWakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

Backend& CurrentBackend() {
  if (!gBackend) gBackend = MakeHeadlessBackend();
  return *gBackend;
}


std::string ParseHostOptions(const std::vector<std::string>& args, HostOptions& options,
                             std::string& action) {
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg.rfind("--", 0) != 0) break;  // the DOS command line starts here
    std::string name = arg, value;
    bool inlineValue = false;
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    const OptionArity* known = FindOption(name);
    if (known == nullptr) return "unknown option " + name + " (see --help)";
    if (known->values == 0 && inlineValue) return name + " takes no value";
    if (known->values == 1 && !inlineValue) {
      if (i + 1 >= args.size()) return name + " wants a value (see --help)";
      value = args[++i];
    }
    // An empty value is most often a variable of the caller's that was
    // never set; taken, it would quietly mean something else (the embedded
    // image, no dump). No keys to feed is a value of its own.
    if (known->values == 1 && value.empty() && name != "--keys") return name + " wants a value, not an empty one";
    std::string error = ApplyOption(name, value, options, action);
    if (!error.empty()) return error;
  }
  for (; i < args.size(); ++i) options.dosParams.push_back(args[i]);
  bool anyDrive = false;
  for (const std::string& dir : options.driveDirs) anyDrive = anyDrive || !dir.empty();
  if (!anyDrive) options.driveDirs[2] = std::filesystem::current_path().string();
  return {};
}

void StartHost(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string action;
  std::string error = PrepareHost(args, action);
  if (action == "help") {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    std::exit(0);
  }
  if (action == "version") {
    std::fwrite(kVersion.data(), 1, kVersion.size(), stdout);
    std::exit(0);
  }
  if (!error.empty()) {
    std::fprintf(stderr, "INSTALL: %s\n", error.c_str());
    std::exit(2);
  }
  if (!gHost.headless && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))) gHost.headless = true;
  if (gHost.headless) {
    gBackend = MakeHeadlessBackend();
  } else {
    std::string reason;
    gBackend = MakeTerminalBackend(reason);
    if (!gBackend) {
      AbandonDumpFile();
      std::fprintf(stderr, "INSTALL: cannot use this terminal: %s (--headless runs without one)\n",
                   reason.c_str());
      std::exit(2);
    }
  }
  InstallSignalHandlers();
}

std::string StartHostForTest(const std::vector<std::string>& options) {
  std::string action;
  std::string error = PrepareHost(options, action);
  gHost.headless = true;
  gBackend = MakeHeadlessBackend();
  return error;
}

const std::vector<uint8_t>* HostImageBytes() { return gHasImage ? &gImageBytes : nullptr; }

int ParamCount() { return static_cast<int>(gHost.dosParams.size()); }

std::string ParamStr(int index) {
  if (index < 1 || index > ParamCount()) return {};
  return gHost.dosParams[static_cast<size_t>(index - 1)];
}

void SetExitHook(void (*hook)()) { gExitHook = hook; }
void SetProcessEndHandler(void (*handler)(int exitStatus)) { gProcessEndHandler = handler; }

int QuitStatus() { return gHost.quitStatus; }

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
  SayAtEnd("INSTALL: the fed keys are used up " + ScreenPlace() + "; ending with status 3");
  EndRun(EndKind::KeysUsedUp, 3);
}

void EndProcess(int exitStatus) { EndRun(EndKind::Normal, exitStatus); }

void EndRun(EndKind kind, int exitStatus) {
  if (gEnding) FinishProcess(exitStatus);
  gEnding = true;
  gEndKind = kind;
  if (gExitHook) gExitHook();
  if (gBackend) gBackend->Present();
  if (!gHost.dumpPath.empty() && !WriteDumpFile(FormatDump(exitStatus))) {
    // The run's own status would read as a run that left its dump.
    gFinalMessage += "INSTALL: cannot write the screen dump to " + gHost.dumpPath + " (the run ended with status " +
                     std::to_string(exitStatus) + ")\n";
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

void RangeError(uint16_t site) { RunError(201, (static_cast<uint32_t>(gRunErrorLocation) << 16) | site); }

namespace {

[[noreturn]] void EndInterrupted(std::string_view what, int exitStatus) {
  SayAtEnd("INSTALL: " + std::string(what) + " " + ScreenPlace() + "; ending with status " +
           std::to_string(exitStatus));
  EndRun(EndKind::Interrupted, exitStatus);
}

}  // namespace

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
  if (gHost.maxSteps && gStepsTaken > *gHost.maxSteps) {
    SayAtEnd("INSTALL: the step limit (--max-steps " + std::to_string(*gHost.maxSteps) + ") is reached " +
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
