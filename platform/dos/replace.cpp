// Putting a finished file in place of another in one step: a reader of the
// target sees either its old content or the new content whole, never a mix,
// whatever happens to the program or the disk while the new file was being
// written. DOS itself renames only to a name that is free (INT 21h 56h); the
// host's rename replaces atomically, and this is the one place that uses it.
// The rename goes from one open directory of the drive to another, so that
// neither name can be swapped for a way out while it runs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/device.h"
#include "platform/dos/errors.h"
#include "platform/dos/path.h"
#include "platform/dos/fault_points.h"

namespace platform {
namespace {

// The data of the new file reaches the disk before its name does, so that
// a power cut after the rename cannot leave an empty file in place.
Status SyncFile(int fd) {
  int result = ::fsync(fd);
  int error = errno;
  return result == 0 || error == EINVAL ? kOk : StatusFromErrno(error, IoDirection::kWrite);
}

void SyncDirectory(const HostDir& directory) {
  ::fsync(directory.fd());  // the new name is in place already; this only makes it last
}

bool ReadOnlyMode(mode_t mode) { return (mode & S_IWUSR) == 0; }

// Where the file goes: the target entry itself, or for a link followed the
// file it leads to. 5 for what cannot be replaced.
Status PlaceFor(const HostEntry& to, LinkedTarget linked, const HostDir*& directory, const std::string*& name) {
  if (to.hostPath.empty()) return kAccessDenied;
  directory = &to.dir;
  name = &to.name;
  if (to.kind == EntryKind::kMissing) return kOk;
  if (to.isLink && linked == LinkedTarget::kReplace) return kOk;
  if (to.kind != EntryKind::kFile) return kAccessDenied;
  directory = &to.targetDir;
  name = &to.targetName;
  return kOk;
}

// The host's permissions the old file had (an executable batch file stays
// executable), given to the new one: 5 when the old one is read-only.
Status CarryPermissions(int sourceFd, const HostDir& directory, const std::string& name, bool keepLink) {
  struct stat old{};
  if (::fstatat(directory.fd(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) return kOk;  // not there yet
  if (keepLink && S_ISLNK(old.st_mode)) return kOk;  // a link replaced: its own bits mean nothing
  if (!S_ISREG(old.st_mode) || ReadOnlyMode(old.st_mode)) return kAccessDenied;
  if (::fchmod(sourceFd, old.st_mode & 07777) != 0) return StatusFromErrno(errno, IoDirection::kWrite);
  return kOk;
}

// The source entry itself: a plain file, never a link, opened to sync it.
Status OpenSource(const HostEntry& from, int& fd) {
  if (from.kind == EntryKind::kMissing) return kFileNotFound;
  if (from.isLink || from.kind != EntryKind::kFile) return kAccessDenied;
  fd = OpenAtRetrying(from.dir.fd(), from.name, O_RDONLY | O_NONBLOCK);
  struct stat info{};
  if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return kOk;
  if (fd >= 0) ::close(fd);
  fd = -1;
  return kAccessDenied;
}

Status MoveInPlace(const HostEntry& from, int sourceFd, const HostEntry& to, LinkedTarget linked) {
  const HostDir* directory = nullptr;
  const std::string* name = nullptr;
  if (Status status = PlaceFor(to, linked, directory, name); status != kOk) return status;
  bool replacingLink = to.isLink && linked == LinkedTarget::kReplace;
  if (Status status = CarryPermissions(sourceFd, *directory, *name, replacingLink); status != kOk) return status;
  if (Status synced = SyncFile(sourceFd); synced != kOk) return synced;
  if (::renameat(from.dir.fd(), from.name.c_str(), directory->fd(), name->c_str()) != 0) {
    // Another file system inside the drive's directory cannot take the
    // file in one step; the target stays as it was.
    if (errno == EXDEV || errno == EISDIR || errno == ENOTDIR) return kAccessDenied;
    return StatusFromErrno(errno, IoDirection::kWrite);
  }
  SyncDirectory(*directory);
  return kOk;
}

}  // namespace

Status DosReplaceFile(std::string_view source, std::string_view target, LinkedTarget linked) {
  PollBreak();
  if (Status fault = FaultAt(DosCall::Replace); fault != kOk) return fault;
  if (!DeviceNameOf(source).empty() || !DeviceNameOf(target).empty()) return kAccessDenied;
  DosPath sourcePath, targetPath;
  HostEntry from, to;
  Status status = ResolveEntry(source, sourcePath, from);
  if (status != kOk) return status;
  int sourceFd = -1;
  if (Status opened = OpenSource(from, sourceFd); opened != kOk) return opened;
  status = ResolveEntry(target, targetPath, to);
  // A file moves within its drive only, as DOS renames do (17 there).
  if (status == kOk && sourcePath.drive != targetPath.drive) status = kAccessDenied;
  if (status == kOk) status = MoveInPlace(from, sourceFd, to, linked);
  ::close(sourceFd);
  return status;
}

}  // namespace platform
