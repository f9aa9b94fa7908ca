// A file written for the caller when the run ends (see final_file.h).
#include "platform/final_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host_output_file.h"

namespace platform {
namespace {

std::string Reason(int error) {
  if (error == ENXIO) return "not a regular file";  // a FIFO with no reader, a device that is not there
  if (error == EISDIR) return "not a regular file (a directory)";
  if (error == ENOENT) return "cannot be created (no such directory)";
  return std::string("cannot be written (") + std::strerror(error) + ")";
}

}  // namespace

std::string FinalFile::Open(const std::string& path) {
  // Lets go of a file still held from an earlier start, so that its descriptor does not leak and
  // Abandon cannot remove the wrong path.
  Close();
  const HostOutputFile out = OpenHostOutputFile(path);
  if (out.fd < 0) return out.error != 0 ? Reason(out.error) : "not a regular file";
  fd_ = out.fd;
  // An existing file leaves this empty, so Abandon keeps it.
  if (out.created) createdPath_ = path;
  return {};
}

bool FinalFile::Write(std::string_view text) {
  if (fd_ < 0) return false;
  bool written = ::ftruncate(fd_, 0) == 0;
  off_t offset = 0;
  while (written && !text.empty()) {
    // A short write goes on where it stopped: 4 of 10 bytes put leaves offset 4 and 6 bytes to
    // write.
    ssize_t put = ::pwrite(fd_, text.data(), text.size(), offset);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      written = false;
      break;
    }
    offset += put;
    text.remove_prefix(static_cast<size_t>(put));
  }
  if (::close(fd_) != 0 && errno != EINTR) written = false;
  fd_ = -1;
  // With the path forgotten, a later Abandon leaves the written file alone.
  createdPath_.clear();
  return written;
}

void FinalFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  createdPath_.clear();
}

void FinalFile::Abandon() {
  // Must come before Close, which clears createdPath_.
  if (!createdPath_.empty()) ::unlink(createdPath_.c_str());
  Close();
}

}  // namespace platform
