// CopyFile: one file copied in 2,048-byte blocks, with the source's date and
// time and its host permissions (a program copied still runs); and SelectFloppyLetter, which lets one floppy drive answer to A: or
// B: without DOS asking for a diskette.
//
// A copy either ends whole or not at all: when the destination cannot be
// created, or reading or writing fails (a short write is a full disk, 101),
// the partial file is removed and the dialog for the code is shown; retry
// (where the dialog offers it) copies the file again from its start, and a
// quit answer comes back as Outcome::Quit.
#pragma once

#include <cstdint>
#include <string_view>

#include <string>

#include "actions/outcome.h"
#include "platform/platform.h"

namespace actions {

inline constexpr size_t kCopyBlockBytes = 2048;

// Doubled backslashes in both paths are collapsed first. A source that
// cannot be opened brings "Cannot locate file:" with retry. With `ask` set,
// an existing destination brings "File already exists:"; N gives
// Outcome::Declined and nothing is copied. A destination that is the source
// itself (reached by another path) is left alone: Declined, no question.
Outcome CopyFile(std::string_view sourcePath, std::string_view destinationPath, bool ask);

// One attempt once both files are open: the rest of `in` copied into `out`
// in blocks (the floppy letter a path names made the active one before
// each), the source's date, time and host permissions carried over, both files closed. 0, or
// the code of the first failure; a short write is 101, and a failed stamp
// or close counts, since either can show a full disk.
platform::Status CopyOpenFiles(platform::DosFile& in, platform::DosFile& out, const std::string& source,
                               const std::string& destination);

// drive 1 = A:, 2 = B:. Nothing happens when A: has a drive of its own.
void SelectFloppyLetter(uint8_t drive);

}  // namespace actions
