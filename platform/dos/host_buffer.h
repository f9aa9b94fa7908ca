// Host-side buffering beneath the DOS blocks. Callers read and write in
// blocks of up to 2,048 bytes, as DOS programs do; the host layer moves
// regular files in 256 KB pieces, as a disk cache would, so that a large
// extraction costs a few system calls per megabyte instead of hundreds.
// Pieces are read by the calling thread. A full piece is written behind
// it, by a writer thread, while the caller fills the next one, so that an
// extraction's own thread spends its time on what only it can do; one
// piece is in flight at a time. A commit, a close, a seek and a switch to
// reading wait for the file's piece in flight first, so once they return
// the disk holds every byte written. Devices are never buffered: their
// lines reach the target at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace platform {

// The size of a piece: of a read, and of what is held back and then
// written in one go.
constexpr size_t kHostPieceBytes = 256 * 1024;

// Block read and write through the buffer of `file`'s descriptor. Once a
// piece of a file could not be written, the write that finds the next
// piece full (or the commit or close, whichever comes first) and every
// later write of the file report it and store nothing.
Status BufferedRead(DosFile& file, uint8_t* bytes, uint16_t count, uint16_t& bytesRead);
Status BufferedWrite(DosFile& file, const uint8_t* bytes, uint16_t count, uint16_t& bytesWritten);
// Writes what is waiting for `file`, so that the disk holds every byte
// written to it (nothing for a file being read). The first failed write of
// the file, if any.
Status CommitBuffer(DosFile& file);
// Commits and forgets the buffer of `file` (before it is closed).
Status ReleaseBuffer(DosFile& file);
// After a seek the next read of `file` takes only what it asks for; read
// ahead starts again with the read after it. A reader that looks at a few
// bytes here and there (an archive's names against its check list) then
// reads a block at each place, not a piece.
void ReadOnlyWhatIsAsked(DosFile& file);
// Commits every open file (before a program runs, and at the end).
// The first failure, if any (each file keeps its own for its next write,
// commit and close).
Status CommitAllBuffers();

}  // namespace platform
