// The steps of a file batch, each with plain arguments in the order the
// script gives them: make the destination directory, copy files into it,
// extract an archive into it. The block reader in the engine keeps the
// batch's state (destination, expected label, status field) and makes the
// label check before the first copy or extraction.
#pragma once

#include <string_view>

#include "actions/outcome.h"
#include "actions/status_field.h"

namespace actions {

// Longest path the batch writes to: longer ones are skipped without a word.
inline constexpr size_t kBatchPathChars = 80;

// Makes the directory (one level) and logs "Created directory: " or, when
// that failed for any reason, "Directory exists: ". Shows nothing.
void MakeDestinationDirectory(std::string_view directory);

// True when a copy source is a pattern: it holds "*." or ".*". Any other
// source, "?" or a lone "*" included, names one file.
bool IsCopyPattern(std::string_view source);

// Copies the file `source` names, or every file a pattern matches, into
// `destinationDirectory` joined with one "\", logging "Copied file: " for
// each file copied. A pattern takes files only: directories and the volume
// label that its search also finds are passed over. A search that fails
// other than by finding no more files (a drive not ready, a disk error) is
// shown with the dialog for its code and the pattern; on retry it goes on
// from the entry it stood at. Done, or Quit when the user chose to quit in
// a dialog.
Outcome CopyFiles(std::string_view source, std::string_view destinationDirectory, const StatusField& field);

// Extracts the archive `source` into `destinationDirectory`; a failure to
// open it is shown with the archive's file name and, on retry, the whole
// extraction runs again. Done, or Quit.
Outcome ExtractInto(std::string_view source, std::string_view destinationDirectory, const StatusField& field);

}  // namespace actions
