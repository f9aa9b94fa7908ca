// Internal to platform/: reading a small host file that an option names
// (--keys-file, --image), without ever waiting on it.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Reads a regular file of at most `limitBytes` (a directory, a FIFO or a
// device such as /dev/zero is refused, never read without end nor waited
// on: the file is opened without waiting and checked once open). Returns an
// error text, empty on success; a file over the limit gives a text that
// begins with "too large".
std::string ReadHostFile(const std::string& path, uintmax_t limitBytes, std::string& contents);

}  // namespace platform
