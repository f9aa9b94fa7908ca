// A copy's host permissions: the DOS copy carries a file's date and time,
// and on this host a program's execute permission must come along too, or
// a program copied onto the drive would no longer start ("Access denied").
#include <sys/stat.h>

#include "platform/platform.h"

namespace platform {
namespace {

constexpr mode_t kCarriedBits = S_IRWXU | S_IRWXG | S_IRWXO;

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);  // the program has one thread: nothing sees the 0
  ::umask(mask);
  return mask;
}

}  // namespace

void DosCopyHostPermissions(const DosFile& from, const DosFile& to) {
  if (!from.IsOpen() || !to.IsOpen() || from.isDevice || to.isDevice) return;
  struct stat source {};
  if (::fstat(from.fd, &source) != 0 || !S_ISREG(source.st_mode)) return;
  const mode_t mode = (source.st_mode & kCarriedBits & ~CurrentUmask()) | S_IWUSR;
  // A host that keeps no permissions (a FAT mount) leaves the copy as it
  // was created; the copy itself is whole all the same.
  [[maybe_unused]] const int ignored = ::fchmod(to.fd, mode);
}

}  // namespace platform
