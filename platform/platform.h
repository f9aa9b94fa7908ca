// The one door to the host. Everything above this layer (engine, console,
// codec, actions, viewer) reaches the screen, the keyboard, the BIOS, the
// DOS services, the heap and the process only through what is declared here.
//
// The model is a PC running DOS: one 80 x 25 text screen memory, a console
// with a cursor and a current attribute, BIOS video services, DOS file and
// disk services with drive letters, and a capped program heap. On Linux the
// screen memory is shown through a backend (headless or terminal) and DOS
// drives are host directories (see README: "Host interface").
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_codes.h"

namespace platform {

// ---------------------------------------------------------------------------
// Screen memory
// ---------------------------------------------------------------------------
constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;  // 4000
constexpr uint16_t kColourSegment = 0xB800;
constexpr uint16_t kMonoSegment = 0xB000;

// The text screen's cell memory, 160 bytes a row, character then attribute.
// B800h and B000h name the same memory on this host; any other segment gives
// nullptr. Writes through this pointer are shown like console output.
uint8_t* VideoMemory(uint16_t segment);

// ---------------------------------------------------------------------------
// Text console (1-based coordinates)
// ---------------------------------------------------------------------------
// A position outside 1..80 x 1..25 is ignored: the cursor stays where it was.
void GotoXY(int column, int row);
void SetTextAttr(uint8_t attribute);
uint8_t TextAttr();
// Writes at the cursor in the current attribute and advances the cursor,
// wrapping from column 80 to the next row; writing into the last cell of
// row 25 scrolls the screen up one row. Every byte, control bytes included,
// is one cell showing its code page 437 glyph: a script's text can never
// move the cursor elsewhere or scroll the screen from inside a window.
void WriteChar(uint8_t ch);
void WriteText(std::string_view bytes);
// The text, then a new line: column 1 of the next row, scrolling at row 25.
void WriteLine(std::string_view bytes = {});
// Every cell blank in the current attribute; cursor at (1, 1).
void ClearScreen();
// Waits for a key and returns one byte. A key without a character arrives
// as 0, and its scan code is what the next call returns. Nothing is echoed.
// With fed keys, and answer rules that feed more when they are used up
// (see README: "Answer rules"); <Clear> of the notation is passed over.
uint8_t ReadKey();
// ReadKey for a line input: the same, but <Clear> comes as 0 and then
// kScanClear, for the field to be emptied.
uint8_t ReadLineKey();
// What ReadKey gives for each key: platform/key_codes.h.
// Waits that many milliseconds (headless: only counted, in the console
// state's sleptMs).
void Delay(uint16_t ms);
// PC speaker: a frequency of 18 Hz or less gives no tone. On a terminal a
// tone is the terminal bell.
void Sound(uint16_t hz);
void NoSound();

// ---------------------------------------------------------------------------
// BIOS video services (0-based rows and columns, page 0 only)
// ---------------------------------------------------------------------------
void BiosSetCursorShape(uint8_t startLine, uint8_t endLine);            // 01h
void BiosSetCursorPosition(uint8_t page, uint8_t row, uint8_t column);  // 02h
void BiosGetCursorShape(uint8_t& startLine, uint8_t& endLine);          // 03h
void BiosReadCell(uint8_t page, uint8_t& character, uint8_t& attribute); // 08h
// 09h: writes `count` cells from the cursor on, without moving the cursor
// and without scrolling; cells past the end of the screen are dropped.
void BiosWriteCell(uint8_t page, uint8_t character, uint8_t attribute, uint16_t count);
void BiosGetVideoMode(uint8_t& mode, uint8_t& activePage);               // 0Fh
// The byte at 0040:0049h: 7 means a monochrome adapter.
uint8_t BiosVideoModeByte();
// The reset-flag word at 0040:0072h followed by the jump to FFFF:0000h. The
// host is never restarted: see README ("Restart opcodes").
[[noreturn]] void BiosRestart(uint16_t resetFlag);

// ---------------------------------------------------------------------------
// Command line (the DOS parameters, after the host options)
// ---------------------------------------------------------------------------
int ParamCount();
std::string ParamStr(int index);  // 1-based; empty when out of range

// ---------------------------------------------------------------------------
// DOS services
// ---------------------------------------------------------------------------
// Status values: 0 success, otherwise a DOS error number (2 file not found,
// 3 path not found, 4 too many open files, 5 access denied, 15 invalid
// drive, 8 not enough memory), a file-layer code (100 read error, 101 disk
// write error, 103 file not open) or 150 + a critical-error number
// (150 write-protected, 152 drive not ready, ...).
using Status = int16_t;

constexpr Status kOk = 0;
constexpr Status kFileNotFound = 2;
constexpr Status kPathNotFound = 3;
constexpr Status kTooManyOpenFiles = 4;
constexpr Status kAccessDenied = 5;
constexpr Status kNotEnoughMemory = 8;
constexpr Status kInvalidDrive = 15;
constexpr Status kDiskReadError = 100;
constexpr Status kDiskWriteError = 101;
constexpr Status kFileNotOpen = 103;
constexpr Status kWriteProtected = 150;
constexpr Status kDriveNotReady = 152;
constexpr Status kDataError = 154;       // CRC error
constexpr Status kSeekError = 156;
constexpr Status kUnknownMedia = 157;
constexpr Status kSectorNotFound = 158;
constexpr Status kWriteFault = 160;

// Drive numbers: 0 = A, 1 = B, 2 = C ... 25 = Z (DOS "select disk" form).
// The calls that take 0 for the current drive count A as 1 (DriveNumber).
constexpr uint8_t DriveNumber(char letter) { return static_cast<uint8_t>(letter - 'A' + 1); }

// An open file or device. Plain value type; a default one is closed.
struct DosFile {
  int fd = -1;
  bool isDevice = false;
  bool readOnly = false;  // opened for reading: writes are refused (5)
  bool IsOpen() const { return fd >= 0; }
};

// Opens an existing file (or one of the devices LPT1..COM2) read-only.
Status DosOpenRead(std::string_view path, DosFile& file);
// Creates a file for writing; an existing one is emptied. New names are
// created in upper case. A device name opens that device for writing. A
// create never writes into a file another name shares: a name that is a
// symbolic link, or one of several hard links of a file, is replaced by a
// new file, and the other names keep their content.
Status DosCreate(std::string_view path, DosFile& file);
Status DosRead(DosFile& file, void* buffer, uint16_t count, uint16_t& bytesRead);
Status DosWrite(DosFile& file, const void* buffer, uint16_t count, uint16_t& bytesWritten);
// Moves a file opened for reading to `offset` bytes from its start (DOS
// "move file pointer"); a device stays where it is.
Status DosSeekRead(DosFile& file, uint32_t offset);
// Writes out what the host still holds for the file, then closes it; the
// first of its writes that failed (a full disk) is the result.
Status DosClose(DosFile& file);
// Closes every file and device the DOS layer still holds open, as the end
// of a DOS program does; the number closed. Only for a harness that runs
// the program many times in one process (a run that ended in the middle of
// a copy leaves its files open), once no DosFile of that run is used again.
int DosCloseAllFiles();
// Writes out what the host still holds for the file (DOS "commit file").
Status DosCommit(DosFile& file);
Status DosDelete(std::string_view path);
// True when both paths name one existing file: the same name reached two
// ways (".." and the current directory, case, a link inside the drive).
bool DosSameFile(std::string_view first, std::string_view second);
// Whether a file is there, tested as DOS programs test it: opened read-only
// and closed again.
bool DosFileExists(std::string_view path);
// Puts the file `source` in place of `target` on the same drive in one
// step: a reader of `target` finds its old content or the new one whole,
// even if the program is killed or the disk fills while `source` is
// written. `source` is gone afterwards; `target`, if it exists, must be a
// file that is not read-only (5) and keeps its host permissions. Close
// `source` before the call. 2 for a missing source; 5 across drives, and
// for a source that is a link. A target that is a link inside the drive:
// kFollow puts the file in place of the file the link leads to (the link
// stays a link; one that leads out of the drive or nowhere is 5), kReplace
// puts it in place of the link itself, whatever the link led to.
enum class LinkedTarget { kFollow, kReplace };
Status DosReplaceFile(std::string_view source, std::string_view target,
                      LinkedTarget linked = LinkedTarget::kFollow);
// The packed DOS stamp: date in the high word, time in the low word.
Status DosGetFileTime(DosFile& file, uint32_t& stamp);
Status DosSetFileTime(DosFile& file, uint32_t stamp);
// Gives the file `to` the host permissions of the file `from`, as a copy
// carries the date and time: the read, write and execute bits of owner,
// group and others, within the umask. The owner may always write (a copy
// is never read-only, as a DOS copy is not); set-user-ID, set-group-ID and
// sticky bits are never carried. Nothing for a device; a host that keeps
// no permissions leaves `to` as it is.
void DosCopyHostPermissions(const DosFile& from, const DosFile& to);

Status DosMakeDirectory(std::string_view path);  // one level
Status DosChangeDirectory(std::string_view path);  // may start with a drive
void DosSelectDrive(uint8_t drive);
uint8_t DosCurrentDrive();
// drive: 0 = current, 1 = A, 2 = B ... Gives "C:\" or "C:\DIR\SUB", cut to
// 60 characters. Status 15 for a drive that does not exist.
Status DosGetCurrentDirectory(uint8_t drive, std::string& path);

// DOS attribute bits.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolumeLabel = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

struct SearchRec {
  uint8_t attribute = 0;
  uint32_t stamp = 0;
  uint32_t size = 0;
  std::string name;  // 8.3 form, upper case
  // Search state owned by the DOS layer.
  std::vector<std::string> pending;
  std::shared_ptr<const void> directory;  // held open while the search lasts
  int searchDrive = 0;
  uint8_t searchAttribute = 0;
};
// No match gives status 18 (no more files) or the path's own error.
constexpr Status kNoMoreFiles = 18;
Status DosFindFirst(std::string_view pattern, uint8_t attributeMask, SearchRec& rec);
Status DosFindNext(SearchRec& rec);

// drive: 0 = current, 1 = A ... Bytes free, clamped to 2,147,483,647; -1
// for a drive that does not exist.
int32_t DosDiskFree(uint8_t drive);
void DosVersion(uint8_t& major, uint8_t& minor);
// The full DOS form of a path as the current drive and directories stand
// now: "C:\\DIR\\FILE.TXT", upper case, "." and ".." applied. A path that
// names no mapped drive is given back upper-cased as written.
std::string DosFullPath(std::string_view path);
// IOCTL 44h 0Eh / 0Fh, drive 1 = A. A plain mapping answers 0.
uint8_t DosGetLogicalDriveMap(uint8_t drive);
void DosSetLogicalDriveMap(uint8_t drive);
// Load and execute: runs the mapped host file directly (no shell) with the
// command tail split at blanks as its arguments, and waits for it. With
// --dosbox, a DOS program (.COM, .BAT, or an .EXE with the MZ signature)
// runs in DOSBox with the tail as its command tail, and kShell hands the
// tail ("/C text") to DOSBox's own shell, whatever the program path says.
enum class ExecAs : uint8_t { kProgram, kShell };
Status DosExec(std::string_view programPath, std::string_view commandTail, ExecAs as = ExecAs::kProgram);
std::string DosGetEnv(std::string_view name);

// Text files. A line ends at CR, CR LF or a lone LF; Ctrl-Z or the physical
// end ends the file; at most 255 characters of a line are kept. Writing ends
// every line with CR LF; lines written to a device reach it at once.
struct TextFile {
  DosFile file;
  bool writing = false;
  std::vector<uint8_t> buffer;  // read-ahead or pending output
  size_t position = 0;
  bool atEnd = false;
  bool sawCr = false;
};
Status TextOpenRead(std::string_view path, TextFile& text);
Status TextCreate(std::string_view path, TextFile& text);
// Reads the next line; false at the end of the file (Ctrl-Z or physical end).
bool TextReadLine(TextFile& text, std::string& line, Status& status);
Status TextWrite(TextFile& text, std::string_view bytes);
Status TextWriteLine(TextFile& text, std::string_view line);
Status TextFlush(TextFile& text);
Status TextClose(TextFile& text);

// ---------------------------------------------------------------------------
// Program heap: at most 260,000 bytes. Exhausting it stops the run with
// run-time error 203; the allocation never returns nullptr.
// ---------------------------------------------------------------------------
constexpr uint32_t kHeapLimitBytes = 260000;
void* HeapGetMem(uint32_t sizeBytes);
void HeapFreeMem(void* block, uint32_t sizeBytes);
uint32_t HeapUsedBytes();
// Gives back every block still held, as the end of a DOS program does. Only
// for a harness that runs the program many times in one process, once
// nothing that holds a block is used again.
void ReleaseHeap();

// ---------------------------------------------------------------------------
// Process
// ---------------------------------------------------------------------------
// Ends the run with this exit status, by whatever path: the exit hook runs
// (the engine flushes its log), the dump is written, the terminal restored.
[[noreturn]] void EndProcess(int exitStatus);
// How a run ended. Every kind but the first three is an early end: the
// script did not reach its own end, and what it installed may be partial.
enum class EndKind : uint8_t {
  Normal,        // the script's own end
  Header,        // the image's header shown
  Restart,       // a restart opcode
  Quit,          // a quit answer at a dialog, a failed check
  KeysUsedUp,    // headless, the fed keys used up
  MaxSteps,      // --max-steps reached
  Interrupted,   // Ctrl-C, a signal from outside, the terminal gone
  RuntimeError,  // a run-time stop (201, 202, 203)
};
constexpr bool EndsEarly(EndKind kind) { return kind > EndKind::Restart; }
// EndProcess for an end of a known kind (EndProcess itself is Normal).
[[noreturn]] void EndRun(EndKind kind, int exitStatus);
// The kind the run is ending with: what the exit hook asks.
EndKind RunEndKind();
// Adds one line for standard error, written once the terminal is given
// back (so that it stays readable below the last picture).
void SayAtEnd(std::string_view line);
// The screen's top row as UTF-8, without its leading and trailing blanks.
std::string TitleRowText();
// "at the screen titled "..."" or "at the screen with a blank title row":
// where a run stood, for the lines said at its end.
std::string ScreenPlace();
// The run-time's stop: "Runtime error N at LOCATION." on the screen, then
// EndProcess(N). The screen is not cleared and the cursor stays as it is.
[[noreturn]] void RunError(int errorNumber, uint32_t location);
// Run-time error 201 for a failed range check: LOCATION is the code
// location last set (high word) and `site`, which check failed (low word).
[[noreturn]] void RangeError(uint16_t site);
// The code location that run-time errors report; the engine sets the offset
// of the instruction it runs.
void SetRunErrorLocation(uint16_t location);
// Called once on every way out, before the dump and the terminal restore.
void SetExitHook(void (*hook)());
// What the run made and removed on the disk, for the --result file: full
// DOS paths, in order. The engine gives it from its exit hook; a run that
// never gives it reports none.
struct RunMade {
  std::vector<std::string> directories;
  std::vector<std::string> files;
  std::vector<std::string> removed;
  std::string log;  // empty: no activity log
};
void SetRunMade(RunMade made);
// For a harness that runs the program many times in one process (fuzzing):
// once everything the end of a run does is done, EndProcess calls `handler`
// instead of ending the process. The handler must not return; it leaves for
// the harness (by an exception of the harness's own).
void SetProcessEndHandler(void (*handler)(int exitStatus));
// Checks for a pending Ctrl-C or termination signal and ends the run if
// there is one. Every DOS call and key read does this.
void PollBreak();
// The exit status of a quit (a dialog's quit answer, a failed check):
// --quit-status, 0 when it is not given.
int QuitStatus();
// The trace of --trace, one line per instruction: TraceBegin ends the line
// before (if any) and starts the next; TraceAppend adds a blank and `piece`
// to the line being built (keys read, files and directories created, the
// answers of dialogs are added by the layers that see them). The last line
// and a line "exit N" are written on every way out. Nothing is done when
// the option was not given.
bool TraceEnabled();
void TraceBegin(std::string_view start);
void TraceAppend(std::string_view piece);
// Called once for every instruction the engine decodes: polls for a break
// and ends the run with status 4 when --max-steps instructions have been
// decoded.
void StepTaken();

// ---------------------------------------------------------------------------
// Start-up of the host layer
// ---------------------------------------------------------------------------
// Parses the host options of argv (see README). On an error prints one line
// to standard error and ends with status 2; --help / --version print and
// end with status 0. Then brings up the backend (headless or terminal).
void StartHost(int argc, char** argv);
// For tests: a fresh headless host with the given options (same syntax as
// the command line, without the program name). Returns an error text, empty
// on success, instead of ending the process.
std::string StartHostForTest(const std::vector<std::string>& options);
// The bytes of the --image file, read and checked (18,140 bytes) by
// StartHost; nullptr when the option was not given.
const std::vector<uint8_t>* HostImageBytes();

// Code page 437 byte -> Unicode code point (00h and 20h as a blank, FFh as
// U+00A0), and back (-1 when the code page has no such character; U+0020
// gives 20h).
char32_t Cp437ToUnicode(uint8_t ch);
int Cp437FromUnicode(char32_t codePoint);
// UTF-8, as the host's terminals, files and command lines use it: appends
// one code point (below 110000h), and reads one sequence at text[pos],
// returning its code point and moving pos behind it, or -1 (pos unchanged)
// for a malformed, truncated or overlong sequence or a lone surrogate.
void AppendUtf8(std::string& out, char32_t codePoint);
int32_t DecodeUtf8(std::string_view text, size_t& pos);

}  // namespace platform
