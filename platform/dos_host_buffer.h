// Host-side buffering beneath the DOS blocks. Callers read and write in
// blocks of up to 2,048 bytes, as DOS programs do; the host layer moves
// regular files in 256 KB pieces, as a disk cache would, so that a large
// extraction costs a few system calls per megabyte instead of hundreds.
// A background thread writes a full piece of a file being written while
// the program fills the next, and reads the piece after the one a program
// is reading. Devices are never buffered: their lines reach the target at
// once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace platform {

// The size of a piece: of a read-ahead, and of what is held back and then
// written in one go. Waking the background thread for a piece takes some
// 100 microseconds on a virtual machine, about what filling 64 KB takes; a
// piece four times that keeps the thread ahead of the program.
constexpr size_t kHostPieceBytes = 256 * 1024;

// Block read and write through the buffer of `file`'s descriptor. A write
// that failed in the background is reported by the next write, and from
// then on every write of the file reports it and stores nothing.
Status BufferedRead(DosFile& file, uint8_t* bytes, uint16_t count, uint16_t& bytesRead);
Status BufferedWrite(DosFile& file, const uint8_t* bytes, uint16_t count, uint16_t& bytesWritten);
// Writes what is waiting for `file` and waits for what is being written
// behind, so that the disk holds every byte written to it (nothing for a
// file being read). The first failed write of the file, if any.
Status CommitBuffer(DosFile& file);
// Commits and forgets the buffer of `file` (before it is closed).
Status ReleaseBuffer(DosFile& file);
// Commits every open file (before a program runs).
// The first failure, if any (each file keeps its own for its next write,
// commit and close).
Status CommitAllBuffers();

}  // namespace platform
