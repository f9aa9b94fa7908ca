// Host-side buffering beneath the DOS blocks. Callers read and write in
// blocks of up to 2,048 bytes, as DOS programs do; the host layer moves
// regular files in 64 KB pieces, as a disk cache would, so that a large
// extraction costs a few system calls per megabyte instead of hundreds.
// Devices are never buffered: their lines reach the target at once.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform {

// Block read and write through the buffer of `file`'s descriptor.
Status BufferedRead(DosFile& file, uint8_t* bytes, uint16_t count, uint16_t& bytesRead);
Status BufferedWrite(DosFile& file, const uint8_t* bytes, uint16_t count, uint16_t& bytesWritten);
// Writes what is waiting for `file` (nothing for a file being read; a
// read-ahead is dropped). The status of that write.
Status CommitBuffer(DosFile& file);
// Commits and forgets the buffer of `file` (before it is closed).
Status ReleaseBuffer(DosFile& file);
// Writes what is waiting for every open file (before a program runs).
void CommitAllBuffers();

}  // namespace platform
