// The run ledger: what this run has made on the disk, as the actions that
// make it report it (never read back from the log). Directories made,
// files written and left in place, files removed again, the log, and the
// files being written right now. Every path is a full DOS path
// (platform::DosFullPath at the time of the action), each list in the order
// things happened; a file written twice is listed once, where it was first
// finished.
//
// At an early end RemoveFilesBeingWritten takes away what is half-written
// (a partial file looks installed and is not); nothing finished is touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace actions {

// Why a finished file is in the ledger.
enum class MadeKind : uint8_t { Extracted, Copied, ScriptWritten, StartupEdited, Backup };

struct MadeFile {
  std::string path;
  MadeKind kind;
};

struct BeingWritten {
  std::string path;
  // The program's own scratch file (the start-up edit's temporary file):
  // removed at an early end like the others, but never an installed file,
  // so not listed among the files removed.
  bool scratch = false;
};

struct RunLedger {
  std::vector<std::string> directories;
  std::vector<MadeFile> files;
  std::vector<std::string> removed;
  std::string log;  // empty: no activity log
  std::vector<BeingWritten> writing;
};

const RunLedger& Ledger();
// A fresh ledger, for the start of a run.
void ResetLedger();

void NoteDirectoryMade(std::string_view path);
void NoteLogCreated(std::string_view path);
// Just created (and so already emptied) for writing.
void NoteWriting(std::string_view path, bool scratch = false);
// Written whole and left in place under `path`; `wasWriting`, if given and
// other than `path`, is the file that was written and is now gone (moved
// onto `path`, as the start-up edit's temporary file is).
void NoteWritten(std::string_view path, MadeKind kind, std::string_view wasWriting = {});
// A scratch file that is gone again (moved into place or discarded).
void NoteScratchGone(std::string_view path);
// Removed again by the action that wrote it (a damaged member, a failed
// copy, a script-written file whose writing was given up).
void NoteRemoved(std::string_view path);

// For an early end: every file still being written is deleted and, unless
// it is scratch, listed as removed. Gives those installed files' paths; a
// file the disk would not let go stays in `writing`.
std::vector<std::string> RemoveFilesBeingWritten();

// What the ledger holds, as words without a full stop: "made 1 directory
// (C:\GAME) and 3 files, and edited 1 start-up file (with 1 backup)";
// empty when nothing was made.
std::string DescribeMade();
// Whether the run has left anything on the disk that an installation made.
bool MadeAnything();

}  // namespace actions
