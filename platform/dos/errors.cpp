/*
 * Turns a host errno into a DOS status by searching a fixed table whose rows hold one status for
 * reading and one for changing the disk. The caller's IoDirection picks the column. An errno
 * without a row falls back to the general disk read or write error, so an unlisted failure is
 * still reported as one.
 */
#include "platform/dos/errors.h"

#include <cerrno>

namespace platform {
namespace {

constexpr Status kInvalidFormat = 11;  // a program file the host cannot start

// The two columns differ only for ENOENT and EIO; every other row gives the same status both ways.
struct ErrnoMapping {
  int errorNumber;
  Status onRead;
  Status onWrite;
};

// ENOENT here is a missing file; the path resolver reports a missing
// directory on the way as 3 itself, because only it knows which component
// was absent.
constexpr ErrnoMapping kErrnoTable[] = {
    {ENOENT, kFileNotFound, kPathNotFound},
    {ENOTDIR, kPathNotFound, kPathNotFound},
    {ENAMETOOLONG, kPathNotFound, kPathNotFound},
    {ELOOP, kPathNotFound, kPathNotFound},
    {EMFILE, kTooManyOpenFiles, kTooManyOpenFiles},
    {ENFILE, kTooManyOpenFiles, kTooManyOpenFiles},
    {EACCES, kAccessDenied, kAccessDenied},
    {EPERM, kAccessDenied, kAccessDenied},
    {EEXIST, kAccessDenied, kAccessDenied},
    {EISDIR, kAccessDenied, kAccessDenied},
    {ENOTEMPTY, kAccessDenied, kAccessDenied},
    {EBUSY, kAccessDenied, kAccessDenied},
    {ETXTBSY, kAccessDenied, kAccessDenied},
    {EBADF, kAccessDenied, kAccessDenied},
    {ENOMEM, kNotEnoughMemory, kNotEnoughMemory},
    {E2BIG, kNotEnoughMemory, kNotEnoughMemory},
    {ENOEXEC, kInvalidFormat, kInvalidFormat},
    {ENOSPC, kDiskWriteError, kDiskWriteError},
    {EDQUOT, kDiskWriteError, kDiskWriteError},
    {EFBIG, kDiskWriteError, kDiskWriteError},
    {EIO, kDiskReadError, kDiskWriteError},
    {EROFS, kWriteProtected, kWriteProtected},
    {ENXIO, kDriveNotReady, kDriveNotReady},
    {ENODEV, kDriveNotReady, kDriveNotReady},
    {ESTALE, kDriveNotReady, kDriveNotReady},
    {ENOMEDIUM, kDriveNotReady, kDriveNotReady},
    {ETIMEDOUT, kDriveNotReady, kDriveNotReady},
};

}  // namespace

// Call it only after a failure: 0 has no row either and would come back as a disk error. EIO gives
// kDiskReadError for kRead and kDiskWriteError for kWrite.
Status StatusFromErrno(int errorNumber, IoDirection direction) {
  for (const ErrnoMapping& row : kErrnoTable)
    if (row.errorNumber == errorNumber)
      return direction == IoDirection::kRead ? row.onRead : row.onWrite;
  return direction == IoDirection::kRead ? kDiskReadError : kDiskWriteError;
}

}  // namespace platform
