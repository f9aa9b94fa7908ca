// The backup of the start-up file edit: a copy of the file under the
// backup's name in its directory, made before anything is changed.
#pragma once

#include <string>

#include "actions/startup_edit.h"
#include "platform/platform.h"

namespace actions {

// What went wrong in a step of the edit or its backup: the code for the
// dialog and the file it concerns; false when nothing did.
struct EditFailure {
  platform::Status status = platform::kOk;
  std::string subject;
  explicit operator bool() const { return status != platform::kOk; }
};

// Copies paths.file to paths.backup with the file's date and time. A
// missing file gives "Cannot locate file:" with retry; an existing backup
// the overwrite question (N keeps it, and the edit goes on). The copy is
// written beside the backup as paths.temporary and put in place in one
// step, so that an old backup is never lost to a copy that failed; a
// failure shows the dialog for its code, with retry where it offers one.
Outcome MakeBackup(const EditPaths& paths);

}  // namespace actions
