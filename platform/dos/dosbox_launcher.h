// The launcher that runs a DOS program inside DOSBox: a small .COM program
// made here from its machine code, which carries the program path, the
// command tail, the drive and directory to start in and the name of the
// file it reports to, as data of its own. Inside DOSBox it selects the
// drive, changes to the directory, gives back the memory it does not need,
// loads and executes the program with the tail exactly as given (DOS load
// and execute, so no shell ever reads the tail: blanks, quotes, "&", "%",
// "<", ">" and "|" reach the program unchanged), and writes the start's
// DOS error code (0 when the program ran) as two bytes, low byte first, to
// the report file. Just before the start it writes kLauncherStarting there,
// so that a DOSBox ended while the program ran (closed, or given Ctrl-C)
// is told from one that never got as far.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// At most this many bytes of a command tail fit DOS's program segment
// prefix (a length byte, the text, a carriage return).
constexpr size_t kCommandTailLimit = 126;

// The report while the program is being started or runs.
constexpr int kLauncherStarting = 0xFFFF;

struct LauncherCall {
  std::string programPath;  // a full DOS path: "C:\SETUP\SETUP.EXE", "Z:\COMMAND.COM"
  std::string commandTail;  // cut to kCommandTailLimit
  uint8_t drive = 2;        // 0 = A
  std::string directory;    // "\" or "\DIR\SUB"
  std::string reportPath;   // "Y:\RESULT"
};

// The bytes of the .COM file.
std::string LauncherProgram(const LauncherCall& call);

// The start's error code from the report file's bytes; -1 when they are
// not a report (the launcher never ran to its end).
int LauncherReport(std::string_view bytes);

}  // namespace platform
