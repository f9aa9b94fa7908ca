// Putting a finished file in place of another in one step: a reader of the
// target sees either its old content or the new content whole, never a mix,
// whatever happens to the program or the disk while the new file was being
// written. DOS itself renames only to a name that is free (INT 21h 56h); the
// host's rename replaces atomically, and this is the one place that uses it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_device.h"
#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/fault_points.h"

namespace platform {
namespace {

int OpenForSync(const std::string& hostPath, int flags) {
  int fd;
  do {
    fd = ::open(hostPath.c_str(), flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The data of the new file reaches the disk before its name does, so that
// a power cut after the rename cannot leave an empty file in place.
Status SyncFile(const std::string& hostPath) {
  int fd = OpenForSync(hostPath, O_RDONLY);
  if (fd < 0) return StatusFromErrno(errno, IoDirection::kWrite);
  int result = ::fsync(fd);
  int error = errno;
  ::close(fd);
  return result == 0 || error == EINVAL ? kOk : StatusFromErrno(error, IoDirection::kWrite);
}

void SyncDirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  std::string directory = slash == 0 ? "/" : hostPath.substr(0, slash);
  int fd = OpenForSync(directory, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);  // the new name is in place already; this only makes it last
  ::close(fd);
}

bool ReadOnlyMode(mode_t mode) { return (mode & S_IWUSR) == 0; }

}  // namespace

Status DosReplaceFile(std::string_view source, std::string_view target) {
  PollBreak();
  if (Status fault = FaultAt(DosCall::Replace); fault != kOk) return fault;
  if (!DeviceNameOf(source).empty() || !DeviceNameOf(target).empty()) return kAccessDenied;
  DosPath sourcePath, targetPath;
  HostEntry from, to;
  Status status = ResolveEntry(source, sourcePath, from);
  if (status != kOk) return status;
  if (from.kind == EntryKind::kMissing) return kFileNotFound;
  if (from.kind != EntryKind::kFile) return kAccessDenied;
  status = ResolveEntry(target, targetPath, to);
  if (status != kOk) return status;
  // A file moves within its drive only, as DOS renames do (17 there).
  if (sourcePath.drive != targetPath.drive || to.hostPath.empty()) return kAccessDenied;
  struct stat old{};
  if (to.kind != EntryKind::kMissing) {
    if (to.kind != EntryKind::kFile || ::stat(to.hostPath.c_str(), &old) != 0 || ReadOnlyMode(old.st_mode))
      return kAccessDenied;
    // The file keeps the host's permissions it had (an executable batch
    // file stays executable).
    if (::chmod(from.hostPath.c_str(), old.st_mode & 07777) != 0)
      return StatusFromErrno(errno, IoDirection::kWrite);
  }
  if (Status synced = SyncFile(from.hostPath); synced != kOk) return synced;
  if (::rename(from.hostPath.c_str(), to.hostPath.c_str()) != 0) {
    // Another file system inside the drive's directory cannot take the
    // file in one step; the target stays as it was.
    if (errno == EXDEV) return kAccessDenied;
    return StatusFromErrno(errno, IoDirection::kWrite);
  }
  SyncDirectoryOf(to.hostPath);
  return kOk;
}

}  // namespace platform
