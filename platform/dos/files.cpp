// File handles: open, create, block read and write, close, delete, and the
// date and time stamp of an open file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/device.h"
#include "platform/dos/errors.h"
#include "platform/dos/handles.h"
#include "platform/dos/host_buffer.h"
#include "platform/dos/path.h"
#include "platform/dos/stamp.h"
#include "platform/dos/fault_points.h"

namespace platform {
namespace {

// DOS refuses to replace or delete a read-only file, whoever runs it; the
// host would let its superuser through.
bool ReadOnlyOnHost(const HostDir& directory, const std::string& name) {
  struct stat info{};
  return ::fstatat(directory.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         (info.st_mode & S_IWUSR) == 0;
}

// A name the new file is made under before it takes the place of the old
// one: never an 8.3 name, so that DOS never sees it.
std::string SideName(unsigned attempt) {
  static unsigned counter = 0;
  return ".install-new-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
         std::to_string(attempt);
}

// A new, empty file put in place of the entry `name`: the entry (a link,
// or one of several names of a file) goes, whatever it led to keeps its
// content.
int ReplaceWithNewFile(const HostDir& directory, const std::string& name) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string side = SideName(attempt);
    int fd = OpenAtRetrying(directory.fd(), side, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return fd;
    if (::renameat(directory.fd(), side.c_str(), directory.fd(), name.c_str()) == 0) return fd;
    int error = errno;
    ::unlinkat(directory.fd(), side.c_str(), 0);
    ::close(fd);
    errno = error;
    return -1;
  }
  errno = EEXIST;
  return -1;
}

// An existing file of one name, emptied; a file with other names, or one
// that is no longer a plain file when it is opened, is replaced instead.
int EmptyOrReplace(const HostDir& directory, const std::string& name) {
  int fd = OpenAtRetrying(directory.fd(), name, O_RDWR | O_NONBLOCK);
  if (fd < 0 && errno != ELOOP) return fd;
  struct stat info{};
  if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1) {
    if (::ftruncate(fd, 0) == 0 && ::fcntl(fd, F_SETFL, O_RDWR) == 0) return fd;
    int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (fd >= 0) ::close(fd);
  if (fd >= 0 && !S_ISREG(info.st_mode)) {
    errno = EACCES;
    return -1;
  }
  int fresh = ReplaceWithNewFile(directory, name);
  // The new file keeps the host permissions the name had (a program stays
  // executable); a link's own bits mean nothing.
  if (fresh >= 0 && fd >= 0) ::fchmod(fresh, info.st_mode & 07777);
  return fresh;
}

// What an existing entry lets a create do: a link is replaced whatever it
// leads to, unless it leads to a read-only file of the drive.
Status CreateRefusal(const HostEntry& entry) {
  if (entry.isLink) {
    if (entry.kind == EntryKind::kFile && ReadOnlyOnHost(entry.targetDir, entry.targetName))
      return kAccessDenied;
    return kOk;
  }
  if (entry.kind != EntryKind::kFile || ReadOnlyOnHost(entry.dir, entry.name)) return kAccessDenied;
  return kOk;
}

Status StatusForExisting(EntryKind kind) {
  if (kind == EntryKind::kMissing) return kFileNotFound;
  return kind == EntryKind::kFile ? kOk : kAccessDenied;
}

// A device write that stops part-way reports the bytes it stored and
// success, as DOS does; the caller compares the counts. Files are written
// through the host buffer, which reports a full disk when it writes out.
Status WriteBytes(DosFile& file, const uint8_t* bytes, uint16_t count, uint16_t& bytesWritten) {
  if (!file.isDevice) {
    if (file.readOnly) return kAccessDenied;
    return BufferedWrite(file, bytes, count, bytesWritten);
  }
  while (bytesWritten < count) {
    // A device that takes nothing (a FIFO whose reader stopped reading)
    // holds the write; a signal that ends the program breaks it.
    PollBreak();
    ssize_t put = ::write(file.fd, bytes + bytesWritten, count - bytesWritten);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (bytesWritten > 0) return kOk;
      return kWriteFault;
    }
    bytesWritten = static_cast<uint16_t>(bytesWritten + put);
  }
  return kOk;
}


}  // namespace

Status DosOpenRead(std::string_view path, DosFile& file) {
  PollBreak();
  file = DosFile{};
  if (Status fault = FaultAt(DosCall::Open); fault != kOk) return fault;
  if (std::string device = DeviceNameOf(path); !device.empty()) return OpenDevice(device, file);
  DosPath dosPath;
  HostEntry entry;
  Status status = ResolveEntry(path, dosPath, entry);
  if (status == kOk) status = StatusForExisting(entry.kind);
  if (status != kOk) return status;
  // Opened without blocking, so that a pipe put in the file's place
  // meanwhile cannot hold the call; only a plain file is taken.
  int fd = OpenAtRetrying(entry.targetDir.fd(), entry.targetName, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return errno == ELOOP ? kAccessDenied : StatusFromErrno(errno, IoDirection::kRead);
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, O_RDONLY) != 0) {
    ::close(fd);
    return kAccessDenied;
  }
  file.fd = fd;
  NoteHandleOpened(fd);
  file.readOnly = true;
  return kOk;
}

Status DosCreate(std::string_view path, DosFile& file) {
  PollBreak();
  file = DosFile{};
  if (Status fault = FaultAt(DosCall::Create); fault != kOk) return fault;
  if (std::string device = DeviceNameOf(path); !device.empty()) return OpenDevice(device, file);
  DosPath dosPath;
  HostEntry entry;
  Status status = ResolveEntry(path, dosPath, entry);
  if (status != kOk) return status;
  if (entry.hostPath.empty()) return kPathNotFound;
  int fd = -1;
  if (entry.kind == EntryKind::kMissing && !entry.isLink) {
    fd = OpenAtRetrying(entry.dir.fd(), entry.name, O_RDWR | O_CREAT | O_EXCL);
  } else if (Status refusal = CreateRefusal(entry); refusal != kOk) {
    return refusal;
  } else if (entry.isLink) {
    fd = ReplaceWithNewFile(entry.dir, entry.name);
  } else {
    fd = EmptyOrReplace(entry.dir, entry.name);
  }
  if (fd < 0) return errno == EACCES ? kAccessDenied : StatusFromErrno(errno, IoDirection::kWrite);
  file.fd = fd;
  NoteHandleOpened(fd);
  if (TraceEnabled()) TraceAppend("created " + std::string(path));
  return kOk;
}

Status DosRead(DosFile& file, void* buffer, uint16_t count, uint16_t& bytesRead) {
  PollBreak();
  bytesRead = 0;
  if (!file.IsOpen()) return kFileNotOpen;
  if (Status fault = FaultAt(DosCall::Read); fault != kOk) return fault;
  if (file.isDevice) return kOk;  // a printer or port has nothing to read
  return BufferedRead(file, static_cast<uint8_t*>(buffer), count, bytesRead);
}

Status DosWrite(DosFile& file, const void* buffer, uint16_t count, uint16_t& bytesWritten) {
  PollBreak();
  bytesWritten = 0;
  if (!file.IsOpen()) return kFileNotOpen;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  Status fault = FaultAt(DosCall::Write);
  if (fault == kOk) return WriteBytes(file, bytes, count, bytesWritten);
  if (fault != kDiskWriteError) return fault;
  // A full disk takes what fits and refuses the rest without an error, as
  // DOS does: the caller sees fewer bytes written than it asked for.
  return WriteBytes(file, bytes, static_cast<uint16_t>(count / 2), bytesWritten);
}

Status DosClose(DosFile& file) {
  PollBreak();
  if (!file.IsOpen()) return kFileNotOpen;
  const Status fault = FaultAt(DosCall::Close);
  Status written = ReleaseBuffer(file);
  NoteHandleClosed(file.fd);
  int result = ::close(file.fd);
  int error = errno;
  file = DosFile{};
  if (fault != kOk) return fault;
  if (written != kOk) return written;
  // The descriptor is gone whatever close says; EINTR is not a failure.
  if (result != 0 && error != EINTR) return StatusFromErrno(error, IoDirection::kWrite);
  return kOk;
}

Status DosCommit(DosFile& file) {
  PollBreak();
  if (!file.IsOpen()) return kFileNotOpen;
  return CommitBuffer(file);
}

Status DosDelete(std::string_view path) {
  PollBreak();
  if (Status fault = FaultAt(DosCall::Delete); fault != kOk) return fault;
  if (!DeviceNameOf(path).empty()) return kAccessDenied;
  DosPath dosPath;
  HostEntry entry;
  Status status = ResolveEntry(path, dosPath, entry);
  if (status == kOk) status = StatusForExisting(entry.kind);
  if (status == kOk && ReadOnlyOnHost(entry.targetDir, entry.targetName)) status = kAccessDenied;
  if (status != kOk) return status;
  // A link inside the drive is the directory entry DOS sees: it goes, and
  // the file it leads to stays, as another name of that file would.
  if (::unlinkat(entry.dir.fd(), entry.name.c_str(), 0) != 0) return StatusFromErrno(errno, IoDirection::kWrite);
  return kOk;
}

bool DosFileExists(std::string_view path) {
  DosFile probe;
  if (DosOpenRead(path, probe) != kOk) return false;
  DosClose(probe);
  return true;
}

bool DosSameFile(std::string_view first, std::string_view second) {
  struct stat a{}, b{};
  for (auto [path, info] : {std::pair{first, &a}, std::pair{second, &b}}) {
    if (!DeviceNameOf(path).empty()) return false;
    DosPath dosPath;
    HostEntry entry;
    if (ResolveEntry(path, dosPath, entry) != kOk || entry.kind != EntryKind::kFile) return false;
    if (::fstatat(entry.targetDir.fd(), entry.targetName.c_str(), info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  }
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Status DosGetFileTime(DosFile& file, uint32_t& stamp) {
  PollBreak();
  stamp = 0;
  if (!file.IsOpen()) return kFileNotOpen;
  if (Status fault = FaultAt(DosCall::GetStamp); fault != kOk) return fault;
  CommitBuffer(file);  // what is still waiting would change the stamp
  struct stat info{};
  if (::fstat(file.fd, &info) != 0) return StatusFromErrno(errno, IoDirection::kRead);
  stamp = DosStampFromTime(info.st_mtime);
  return kOk;
}

Status DosSetFileTime(DosFile& file, uint32_t stamp) {
  PollBreak();
  if (!file.IsOpen()) return kFileNotOpen;
  if (Status fault = FaultAt(DosCall::SetStamp); fault != kOk) return fault;
  if (file.isDevice) return kOk;
  // Written out first, so that no later write changes the stamp set here.
  if (Status status = CommitBuffer(file); status != kOk) return status;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = TimeFromDosStamp(stamp);
  times[1].tv_nsec = 0;
  if (::futimens(file.fd, times) != 0) return StatusFromErrno(errno, IoDirection::kWrite);
  return kOk;
}

Status DosSeekRead(DosFile& file, uint32_t offset) {
  PollBreak();
  if (!file.IsOpen()) return kFileNotOpen;
  if (file.isDevice) return kOk;
  // What the host buffer read ahead belongs to the old position.
  ReleaseBuffer(file);
  if (::lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0) return StatusFromErrno(errno, IoDirection::kRead);
  ReadOnlyWhatIsAsked(file);
  return kOk;
}

}  // namespace platform
