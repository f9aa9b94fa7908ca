// The backup copy of the start-up file edit (see the header's contract).
#include "actions/startup_edit_backup.h"

#include "actions/copy_file.h"
#include "actions/path_cleanup.h"
#include "actions/run_ledger.h"
#include "base/status_codes.h"
#include "console/messages.h"
#include "platform/platform.h"

namespace actions {
namespace {

using platform::Status;

// The whole copy into `copy`, with the source's stamp; both files closed.
EditFailure CopyInto(platform::DosFile& in, const std::string& source, const std::string& copy) {
  platform::DosFile out;
  if (Status status = platform::DosCreate(copy, out); status != platform::kOk) {
    platform::DosClose(in);
    return {status, copy};
  }
  NoteWriting(copy, true);
  return {CopyOpenFiles(in, out, source, copy), copy};
}

}  // namespace

Outcome MakeBackup(const EditPaths& paths) {
  const std::string source = CollapseBackslashes(paths.file);
  const std::string backup = CollapseBackslashes(paths.backup);
  const std::string copy = CollapseBackslashes(paths.temporary);
  bool asked = false;
  for (;;) {
    platform::DosFile in;
    while (platform::DosOpenRead(source, in) != platform::kOk)
      if (console::MessageDialog(platform::kFileNotFound, source) != console::AnswerRetry) return Outcome::Quit;
    if (!asked && platform::DosFileExists(backup)) {
      int16_t answer = console::MessageDialog(base::FileExists, backup);
      if (answer != console::AnswerYes) {
        platform::DosClose(in);
        return answer == console::AnswerNo ? Outcome::Done : Outcome::Quit;
      }
    }
    asked = true;
    EditFailure failure = CopyInto(in, source, copy);
    // The backup is the program's own file: a link planted under its name
    // is replaced, never followed onto a file of the user's.
    if (!failure) failure = {platform::DosReplaceFile(copy, backup, platform::LinkedTarget::kReplace), backup};
    if (!failure) {
      NoteWritten(backup, MadeKind::Backup, copy);
      return Outcome::Done;
    }
    platform::DosDelete(copy);
    NoteScratchGone(copy);
    if (console::MessageDialog(failure.status, failure.subject) != console::AnswerRetry) return Outcome::Quit;
  }
}

}  // namespace actions
