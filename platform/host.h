// Internal to platform/: the host options, the console state behind the
// screen memory, and the backend that shows it. Not for other directories.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/answer_rules.h"
#include "platform/dos/fault_points.h"
#include "platform/platform.h"

namespace platform {

// A fed key: a byte 0..255, kFedCtrlC for <C-c>, or kFedClear for <Clear>
// (a line input gives it on as 0 and kScanClear; every other read passes it).
constexpr int kFedCtrlC = -2;
constexpr int kFedClear = -3;

struct HostOptions {
  std::array<std::string, 26> driveDirs;  // host directory; empty = unmapped
  std::array<std::string, 26> labels;     // volume labels as given
  std::array<std::optional<int64_t>, 26> freeBytes;
  std::string cwd;                        // --cwd X:\PATH, empty = default
  uint8_t dosMajor = 6;
  uint8_t dosMinor = 22;
  uint8_t videoMode = 3;
  std::map<std::string, std::string> devices;  // "LPT1" -> host file
  std::string imagePath;
  std::deque<int> fedKeys;
  bool headless = false;
  std::optional<uint64_t> maxSteps;
  std::string dumpPath;
  std::vector<FaultSpec> faults;  // --fault, in the order given
  std::string tracePath;          // --trace
  std::string recordPath;         // --record
  std::string screensPath;        // --screens
  int quitStatus = 0;             // --quit-status
  std::vector<AnswerRule> answers;  // --answer and --answers, in the order given
  std::string resultPath;         // --result
  std::vector<std::string> dosboxCommand;  // --dosbox, split into words; empty = not asked
  std::vector<std::string> dosParams;
};

HostOptions& Host();

// The process (host_process.cpp). InstallSignalHandlers makes every ending
// signal end the run the orderly way; ResetRunEnd forgets a run's end (its
// exit hook, steps and final lines) before the next start.
void InstallSignalHandlers();
void ResetRunEnd();
// The read end of a pipe that every ending signal writes a byte to (-1
// when there is none): a wait for input polls it beside its own file, so a
// signal that came just before the wait began still ends it.
int SignalWakeFd();
// Empties that pipe; called once the pending signal has been looked at.
void DrainSignalWake();

// The host options (host_options.cpp), one row of a table each: a new
// option is a field here, a row and its handler there.
// Parses argv[1..] into options. Returns an error message (empty when all is
// well). `action` is set to "help" or "version" for those options.
std::string ParseHostOptions(const std::vector<std::string>& args, HostOptions& options,
                             std::string& action);
// The text of --help, its option lines made from the same table.
std::string HostUsage();
// Key notation of --keys into fed keys. Returns an error message or empty;
// `where` names the text in it ("unknown key name <x> in --keys").
std::string ParseKeyNotation(std::string_view text, std::deque<int>& keys, std::string_view where = "--keys");

// The run records of platform/run_record.cpp. OpenRunRecords creates the
// --trace and --record files (an error text when one cannot be created);
// KeyRead takes every key byte the program reads (kFedCtrlC too);
// CloseRunRecords ends the trace with the exit status, closes both and
// returns what could not be written, as lines for standard error.
std::string OpenRunRecords(const HostOptions& options);
void KeyRead(int key);
std::string CloseRunRecords(int exitStatus);
// The screens of --screens (screen_record.cpp), one dump file per key wait.
// OpenScreenRecord makes the directory ready (an error text when it cannot
// be); KeyWaitBegins takes the screen when ReadKey starts to wait,
// ScreenKeyRead the key that ends the wait, CloseScreenRecord writes a wait
// the run ended at and returns what could not be written, as lines for
// standard error. Nothing is done when the option was not given.
std::string OpenScreenRecord(const std::string& directory);
void KeyWaitBegins();
void ScreenKeyRead(int key);
std::string CloseScreenRecord(int exitStatus);
// The offset of the instruction being run, or -1 before the first one (the
// banner's key wait).
int InstructionAt();
// A key in the --keys notation: `second` is the scan code after a 0 byte,
// or -1; kFedCtrlC gives <C-c>.
std::string FormatKey(int first, int second);
// Called at every DOS call, key read and instruction: shows a change to the
// screen that the rate limit held back, once the present interval is over.
void PresentOwed();
// Headless and the fed keys used up: standard error names the screen by
// its title row, and the run ends with status 3.
[[noreturn]] void FedKeysUsedUp();

// The answer rules at a key wait (answer_feed.cpp): with no fed key left,
// the first rule whose pattern the screen shows feeds its keys (true). A
// rule that fires SpinGuard::kLimit times in a row on a screen its keys
// leave unchanged ends the run with status 3, saying which rule and where.
bool FeedAnswerRule();
void ResetAnswerFeed();

// The screen's 25 rows as the dump shows them, UTF-8 (dump.cpp), and the
// same joined by LF: the text that answer rules are matched in.
std::vector<std::string> ScreenRows();
std::string ScreenText();

// The console: screen memory, cursor, attribute, cursor shape.
struct ConsoleState {
  std::array<uint8_t, 4000> cells{};
  int cursorX = 1;  // 1-based
  int cursorY = 1;
  uint8_t attribute = 0x07;
  uint8_t shapeStart = 6;  // bit 5 set: cursor hidden
  uint8_t shapeEnd = 7;
  uint64_t sleptMs = 0;
  uint32_t toneCount = 0;   // tones started (headless keeps count)
  uint16_t lastToneHz = 0;
  bool CursorHidden() const { return (shapeStart & 0x20) != 0; }
};
ConsoleState& Console();
void ResetConsole();

// What shows the screen memory and supplies keys.
class Backend {
 public:
  virtual ~Backend() = default;
  // Show the screen memory and the cursor as they are now.
  virtual void Present() = 0;
  // Blocks for the next key byte. Returns 0..255, kFedCtrlC for Ctrl-C, or
  // -1 when no key will ever come (headless: fed keys used up).
  virtual int ReadKeyByte() = 0;
  virtual void Delay(uint16_t ms) = 0;
  virtual void Tone(uint16_t hz) = 0;
  // Give the terminal back; called once on every way out. Must be safe to
  // call more than once.
  virtual void Restore() = 0;
  // Around a program the script runs: the child gets the terminal as the
  // user's shell had it, and the screen is drawn again afterwards.
  virtual void SuspendForChild() {}
  virtual void ResumeAfterChild() { Present(); }
};

// The backend choice (host_backend.cpp). CurrentBackend is the chosen one
// (headless when none was chosen); ChooseBackend picks the terminal or,
// headless asked or no terminal on standard input and output, the screen in
// memory (setting options.headless), and returns why the terminal cannot be
// used, or empty. PresentIfChosen and RestoreBackend do nothing before a
// choice.
Backend& CurrentBackend();
std::string ChooseBackend(HostOptions& options);
void UseHeadlessBackend();
void PresentIfChosen();
void RestoreBackend();
std::unique_ptr<Backend> MakeHeadlessBackend();
// Returns nullptr (and a reason) when the terminal cannot be used.
std::unique_ptr<Backend> MakeTerminalBackend(std::string& reason);

// Around a program that DosExec runs: the first hands the terminal to the
// child (normal terminal modes, cursor shown, output flushed), the second
// takes it back and shows the whole screen memory again, since the child
// may have written anywhere. Headless, both do nothing that can be seen.
void SuspendConsoleForChild();
void ResumeConsoleAfterChild();

// Called by the DOS layer when the host options are in place: checks the
// drive directories and sets the current drive and directory. Returns an
// error message or empty.
std::string StartDos();

// The screen dump of the host interface (25 + 1 + 25 + 3 lines).
std::string FormatDump(int exitStatus);
// Its lines up to "slept": the screen as it is, before any exit status.
std::string FormatScreenState();

// The --dump file (dump_file.cpp). OpenDumpFile opens, or creates, a
// regular file without waiting and keeps it open; it returns why the path
// cannot take the dump, or empty. WriteDumpFile replaces its contents and
// closes it: false when that failed. AbandonDumpFile closes it and removes
// it again if the opening created it (a start that goes no further).
std::string OpenDumpFile(const std::string& path);
bool WriteDumpFile(std::string_view text);
void CloseDumpFile();
void AbandonDumpFile();

// The --result file (result_file.cpp), opened and refused as the dump is.
// FormatResult gives the JSON object of the host interface; DOS paths are
// code page 437 bytes, shown in UTF-8 (DosTextUtf8), and a malformed UTF-8
// sequence in a screen row becomes U+FFFD, so that the file is always
// UTF-8. CloseResultFile also forgets what SetRunMade gave.
struct RunSummary {
  int status = 0;
  EndKind end = EndKind::Normal;
  std::vector<std::string> screen;  // the 25 rows, UTF-8
  RunMade made;
};
std::string FormatResult(const RunSummary& summary);
std::string_view EndName(EndKind kind);
std::string DosTextUtf8(std::string_view dosText);
const RunMade& LastRunMade();
std::string OpenResultFile(const std::string& path);
bool WriteResultFile(std::string_view text);
void CloseResultFile();
void AbandonResultFile();

// The exit status of a run whose dump or result could not be written at
// its end.
constexpr int kDumpNotWritten = 7;

}  // namespace platform
