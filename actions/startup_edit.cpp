// The start-up file edit on disk: backup, the new content written to the
// temporary file beside the file, then put in place in one step.
//
// A failure while reading the file or writing the temporary file, or while
// putting it in place, leaves the file as it was: the temporary file is
// removed and the dialog for the failure's code is shown; a retry starts
// the edit again from the temporary file's creation (the backup is not made
// twice). The log lines of the edit are held back until the new content is
// in place, so that the log never records a change the file does not have.
#include "actions/activity_log.h"
#include "actions/log_captions.h"
#include "actions/run_ledger.h"
#include "actions/startup_edit.h"
#include "actions/startup_edit_backup.h"
#include "base/ascii.h"
#include "base/dos_path_split.h"
#include "console/messages.h"
#include "platform/platform.h"

namespace actions {
namespace {

using platform::Status;

struct HeldLogLine {
  std::string_view caption;
  std::string subject;
};

// A failed step: its status and the subject its dialog names.
Status WriteAddedLines(platform::TextFile& out, const std::vector<std::string>& lines,
                       std::vector<HeldLogLine>& log) {
  for (const std::string& line : lines) {
    if (Status status = platform::TextWriteLine(out, line); status != platform::kOk) return status;
    log.push_back({kCaptionAddedLine, line});
  }
  return platform::kOk;
}

// The new content, from the open file into the open temporary file, which
// is closed at the end: a full disk may show only when what the host still
// holds is written out.
EditFailure WriteNewContent(const EditSettings& settings, const EditPaths& paths, platform::TextFile& in,
                        platform::TextFile& out, std::vector<HeldLogLine>& log) {
  log.push_back({kCaptionModifiedFile, paths.file});
  if (Status status = WriteAddedLines(out, settings.addFirst, log); status != platform::kOk)
    return {status, paths.temporary};
  std::string line;
  Status readStatus = platform::kOk;
  while (platform::TextReadLine(in, line, readStatus)) {
    EditedLine edited = EditOneLine(line, settings);
    for (std::string& before : edited.disabledAs) log.push_back({kCaptionDisableLine, std::move(before)});
    if (Status status = platform::TextWriteLine(out, edited.text); status != platform::kOk)
      return {status, paths.temporary};
  }
  if (readStatus != platform::kOk) return {readStatus, paths.file};
  if (Status status = WriteAddedLines(out, settings.addLast, log); status != platform::kOk)
    return {status, paths.temporary};
  return {platform::TextClose(out), paths.temporary};
}

// The file to edit is never created: while it cannot be opened the user
// may provide it and retry, or quit.
bool OpenFileToEdit(const EditPaths& paths, platform::TextFile& in) {
  while (platform::TextOpenRead(paths.file, in) != platform::kOk)
    if (console::MessageDialog(platform::kFileNotFound, paths.fileName) != console::AnswerRetry) return false;
  return true;
}

void DiscardTemporary(const EditPaths& paths, platform::TextFile& out) {
  if (out.file.IsOpen()) platform::TextClose(out);
  platform::DosDelete(paths.temporary);
  NoteScratchGone(paths.temporary);
}

}  // namespace

Outcome EditStartupFile(std::span<const EditItem> items) {
  const EditSettings settings = CollectEditSettings(items);
  const EditPaths paths = EditPathsFor(settings);
  // The temporary file stands beside the file under its fixed name: a file
  // or a backup of that very name would be emptied by it.
  if (base::SameLetters(paths.fileName, kTemporaryFileName) ||
      base::SameLetters(base::SplitDosPath(paths.backup).FileName(), kTemporaryFileName)) {
    console::MessageDialog(platform::kAccessDenied, paths.temporary);
    return Outcome::Quit;
  }
  if (!settings.backup.empty()) {
    if (MakeBackup(paths) == Outcome::Quit) return Outcome::Quit;
    LogLine(kCaptionBackupFile, {paths.file, kBackupJoin, paths.backup});
  }
  for (;;) {
    platform::TextFile out;
    if (platform::TextCreate(paths.temporary, out) != platform::kOk) {
      // Whatever the host said, the disk would not take the file.
      console::MessageDialog(platform::kAccessDenied, paths.temporary);
      return Outcome::Quit;
    }
    NoteWriting(paths.temporary, true);
    platform::TextFile in;
    if (!OpenFileToEdit(paths, in)) {
      DiscardTemporary(paths, out);
      return Outcome::Quit;
    }
    std::vector<HeldLogLine> log;
    EditFailure failure = WriteNewContent(settings, paths, in, out, log);
    platform::TextClose(in);
    if (!failure) failure = {platform::DosReplaceFile(paths.temporary, paths.file), paths.file};
    if (!failure) {
      NoteWritten(paths.file, MadeKind::StartupEdited, paths.temporary);
      for (const HeldLogLine& held : log) LogLine(held.caption, {held.subject});
      // The trace names what the edit left; its creations named only the
      // temporary file it wrote through.
      if (platform::TraceEnabled()) {
        platform::TraceAppend("edited");
        platform::TraceAppend(paths.file);
        if (!settings.backup.empty()) {
          platform::TraceAppend("backup");
          platform::TraceAppend(paths.backup);
        }
      }
      return Outcome::Done;
    }
    DiscardTemporary(paths, out);
    if (console::MessageDialog(failure.status, failure.subject) != console::AnswerRetry) return Outcome::Quit;
  }
}

}  // namespace actions
