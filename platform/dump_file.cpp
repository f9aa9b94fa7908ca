// The --dump file. It is opened when the host starts, so that a path that
// cannot take the dump (a directory, a FIFO, a device, a missing directory,
// a file that cannot be written) is refused before anything runs, and an
// unattended caller never reads a run's status without finding its dump.
// The dump itself replaces the file's contents when the run ends.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host.h"
#include "platform/host_output_file.h"

namespace platform {
namespace {

int gDumpFd = -1;
std::string gCreatedPath;  // the dump's path when the start-up created the file

std::string Reason(int error) {
  if (error == ENXIO) return "not a regular file";  // a FIFO with no reader, a device that is not there
  if (error == EISDIR) return "not a regular file (a directory)";
  if (error == ENOENT) return "cannot be created (no such directory)";
  return std::string("cannot be written (") + std::strerror(error) + ")";
}

}  // namespace

std::string OpenDumpFile(const std::string& path) {
  CloseDumpFile();
  const HostOutputFile out = OpenHostOutputFile(path);
  if (out.fd < 0) return out.error != 0 ? Reason(out.error) : "not a regular file";
  gDumpFd = out.fd;
  if (out.created) gCreatedPath = path;
  return {};
}

bool WriteDumpFile(std::string_view text) {
  if (gDumpFd < 0) return false;
  bool written = ::ftruncate(gDumpFd, 0) == 0;
  off_t offset = 0;
  while (written && !text.empty()) {
    ssize_t put = ::pwrite(gDumpFd, text.data(), text.size(), offset);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      written = false;
      break;
    }
    offset += put;
    text.remove_prefix(static_cast<size_t>(put));
  }
  if (::close(gDumpFd) != 0 && errno != EINTR) written = false;
  gDumpFd = -1;
  gCreatedPath.clear();
  return written;
}

void CloseDumpFile() {
  if (gDumpFd >= 0) ::close(gDumpFd);
  gDumpFd = -1;
  gCreatedPath.clear();
}

void AbandonDumpFile() {
  if (!gCreatedPath.empty()) ::unlink(gCreatedPath.c_str());
  CloseDumpFile();
}

}  // namespace platform
