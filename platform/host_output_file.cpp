// Opening the caller's output files (see host_output_file.h).
#include "platform/host_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

HostOutputFile OpenHostOutputFile(const std::string& path) {
  HostOutputFile out;
  struct stat before {};
  const bool existed = ::stat(path.c_str(), &before) == 0;
  if (existed && !S_ISREG(before.st_mode)) {
    out.notRegular = true;
    if (S_ISDIR(before.st_mode)) out.error = EISDIR;
    return out;
  }
  // O_NONBLOCK: a FIFO put there since the check fails at once (ENXIO)
  // instead of waiting for a reader; the fstat below refuses it all the same.
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    out.error = errno;
    out.notRegular = out.error == ENXIO || out.error == EISDIR;
    return out;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    out.notRegular = true;
    return out;
  }
  // A regular file never waits; writes are ordinary from here on.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  out.fd = fd;
  out.created = !existed;
  return out;
}

}  // namespace platform
