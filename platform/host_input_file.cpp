// Reading a small host file that an option names: opened without waiting,
// refused unless it is a regular file within its limit.
#include "platform/host_input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::string ReadHostFile(const std::string& path, uintmax_t limitBytes, std::string& contents) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ENOENT ? "cannot read it (no such file)" : "cannot read it";
  struct stat info {};
  std::string error;
  if (::fstat(fd, &info) != 0) {
    error = "cannot read it";
  } else if (!S_ISREG(info.st_mode)) {
    error = "cannot read it (not a regular file)";
  } else if (static_cast<uintmax_t>(info.st_size) > limitBytes) {
    error = "too large (" + std::to_string(info.st_size) + " bytes)";
  } else {
    contents.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < contents.size()) {
      const ssize_t n = ::read(fd, contents.data() + got, contents.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got != contents.size()) error = "cannot read it";
  }
  ::close(fd);
  return error;
}

}  // namespace platform
