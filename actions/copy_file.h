// CopyFile: one file copied in 2,048-byte blocks, with the source's date and
// time; and SelectFloppyLetter, which lets one floppy drive answer to A: or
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

#include "actions/outcome.h"

namespace actions {

inline constexpr size_t kCopyBlockBytes = 2048;

// Doubled backslashes in both paths are collapsed first. A source that
// cannot be opened brings "Cannot locate file:" with retry. With `ask` set,
// an existing destination brings "File already exists:"; N gives
// Outcome::Declined and nothing is copied. A destination that is the source
// itself (reached by another path) is left alone: Declined, no question.
Outcome CopyFile(std::string_view sourcePath, std::string_view destinationPath, bool ask);

// drive 1 = A:, 2 = B:. Nothing happens when A: has a drive of its own.
void SelectFloppyLetter(uint8_t drive);

}  // namespace actions
