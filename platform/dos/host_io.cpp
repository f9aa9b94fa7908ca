/*
 * Turns raw host writes and reads into DOS statuses, hiding interrupted calls from the callers.
 */
#include "platform/dos/host_io.h"

#include <unistd.h>

#include <cerrno>

#include "platform/dos/errors.h"

namespace platform {

Status WriteAll(int fd, const uint8_t* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t put = ::write(fd, bytes + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return StatusFromErrno(errno, IoDirection::kWrite);
    // A write that takes nothing sets no errno, and going round again could loop forever.
    if (put == 0) return kDiskWriteError;
    done += static_cast<size_t>(put);
  }
  return kOk;
}

Status ReadOnce(int fd, uint8_t* bytes, size_t count, size_t& got) {
  got = 0;
  ssize_t result;
  do {
    result = ::read(fd, bytes, count);
  } while (result < 0 && errno == EINTR);
  if (result < 0) return StatusFromErrno(errno, IoDirection::kRead);
  // Zero bytes means the end of the file, returned as kOk.
  got = static_cast<size_t>(result);
  return kOk;
}

}  // namespace platform
