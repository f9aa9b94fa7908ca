// The errno table: each host error as the DOS status a read or a write
// reports for it.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/dos/errors.h"

namespace {

using platform::Status;

TEST(DosErrors, HostErrorsMapToDosNumbers) {
  using platform::IoDirection;
  struct Case {
    int errorNumber;
    Status onRead;
    Status onWrite;
  };
  const Case cases[] = {
      {ENOENT, 2, 3},     {ENOTDIR, 3, 3},   {EMFILE, 4, 4},     {ENFILE, 4, 4},
      {EACCES, 5, 5},     {EPERM, 5, 5},     {EEXIST, 5, 5},     {EISDIR, 5, 5},
      {ENOMEM, 8, 8},     {ENOEXEC, 11, 11}, {ENOSPC, 101, 101}, {EDQUOT, 101, 101},
      {EIO, 100, 101},    {EROFS, 150, 150}, {ENXIO, 152, 152},  {ENOMEDIUM, 152, 152},
      {EOVERFLOW, 100, 101},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::StatusFromErrno(c.errorNumber, IoDirection::kRead), c.onRead) << c.errorNumber;
    EXPECT_EQ(platform::StatusFromErrno(c.errorNumber, IoDirection::kWrite), c.onWrite) << c.errorNumber;
  }
}

}  // namespace
