// The run ledger (see the header's contract).
#include "actions/run_ledger.h"

#include <algorithm>

#include "platform/platform.h"

namespace actions {
namespace {

// Tracks what the run has done to the disk in one shared ledger that the Note functions update and
// the closing functions read. Paths go through DosFullPath before they are stored or compared, so
// the lists can be matched by plain string equality. A file normally enters the writing list
// first, then moves to the finished or the removed list; an early end clears what is still being
// written, and DescribeMade words the result.
RunLedger gLedger;

template <typename List, typename Path>
bool Holds(const List& list, const std::string& path, Path pathOf) {
  return std::any_of(list.begin(), list.end(), [&](const auto& item) { return pathOf(item) == path; });
}

void StopWriting(const std::string& path) {
  std::erase_if(gLedger.writing, [&](const BeingWritten& item) { return item.path == path; });
}

// Dropping the path from the finished files keeps it out of both lists at once; NoteWritten does
// the reverse when a file comes back.
void AddRemoved(const std::string& path) {
  std::erase_if(gLedger.files, [&](const MadeFile& file) { return file.path == path; });
  if (std::find(gLedger.removed.begin(), gLedger.removed.end(), path) == gLedger.removed.end())
    gLedger.removed.push_back(path);
}

// "1 file", "3 files".
std::string Counted(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

const RunLedger& Ledger() { return gLedger; }

void ResetLedger() { gLedger = RunLedger{}; }

void NoteDirectoryMade(std::string_view path) { gLedger.directories.push_back(platform::DosFullPath(path)); }

void NoteLogCreated(std::string_view path) { gLedger.log = platform::DosFullPath(path); }

void NoteWriting(std::string_view path, bool scratch) {
  std::string full = platform::DosFullPath(path);
  // A second note for a path changes nothing, so the scratch flag given first stays.
  if (Holds(gLedger.writing, full, [](const BeingWritten& item) { return item.path; })) return;
  gLedger.writing.push_back({std::move(full), scratch});
}

void NoteWritten(std::string_view path, MadeKind kind, std::string_view wasWriting) {
  std::string full = platform::DosFullPath(path);
  StopWriting(full);
  if (!wasWriting.empty()) StopWriting(platform::DosFullPath(wasWriting));
  // Written again after it was removed once (a retry that succeeded).
  std::erase(gLedger.removed, full);
  // The first kind stays too: a file noted as Extracted and later as StartupEdited still counts as
  // installed in DescribeMade.
  if (Holds(gLedger.files, full, [](const MadeFile& file) { return file.path; })) return;
  gLedger.files.push_back({std::move(full), kind});
}

void NoteScratchGone(std::string_view path) { StopWriting(platform::DosFullPath(path)); }

void NoteRemoved(std::string_view path) {
  const std::string full = platform::DosFullPath(path);
  StopWriting(full);
  AddRemoved(full);
}

std::vector<std::string> RemoveFilesBeingWritten() {
  std::vector<std::string> removed;
  // The loop walks a local copy because files that cannot be deleted are pushed back onto the
  // ledger's own list meanwhile.
  const std::vector<BeingWritten> writing = std::move(gLedger.writing);
  gLedger.writing.clear();
  for (const BeingWritten& item : writing) {
    // Still open, perhaps: the name goes, and what the host still holds
    // for it is written into no file. One that will not go stays listed
    // as being written, for the end to name.
    const platform::Status status = platform::DosDelete(item.path);
    // A file that is already missing counts as gone and is handled like one just deleted.
    if (status != platform::kOk && status != platform::kFileNotFound) {
      gLedger.writing.push_back(item);
      continue;
    }
    if (item.scratch) continue;
    AddRemoved(item.path);
    removed.push_back(item.path);
  }
  return removed;
}

bool MadeAnything() { return !gLedger.directories.empty() || !gLedger.files.empty(); }

std::string DescribeMade() {
  size_t installed = 0, edited = 0, backups = 0;
  for (const MadeFile& file : gLedger.files) {
    if (file.kind == MadeKind::StartupEdited) ++edited;
    else if (file.kind == MadeKind::Backup) ++backups;
    else ++installed;
  }
  std::string made;
  if (!gLedger.directories.empty()) {
    made = Counted(gLedger.directories.size(), "directory", "directories") + " (";
    for (size_t i = 0; i < gLedger.directories.size(); ++i) made += (i ? ", " : "") + gLedger.directories[i];
    made += ")";
  }
  if (installed > 0) made += (made.empty() ? "" : " and ") + Counted(installed, "file", "files");
  std::string text = made.empty() ? std::string() : "made " + made;
  if (edited > 0) text += (text.empty() ? "" : ", and ") + std::string("edited ") +
                          Counted(edited, "start-up file", "start-up files");
  // Both tests see the text before the append, so the brackets match: one edit and one backup give
  // "edited 1 start-up file (with 1 backup)", two backups alone give "made 2 backups".
  if (backups > 0) text += (text.empty() ? "made " : " (with ") + Counted(backups, "backup", "backups") +
                           (text.empty() ? "" : ")");
  return text;
}

}  // namespace actions
