// Free space, DOS version and the logical drive map.
#include <sys/statvfs.h>

#include <algorithm>
#include <limits>

#include "platform/dos/state.h"
#include "platform/dos/fault_points.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Free space is a signed 32-bit count for the callers: a large host disk
// must read as large, never as negative.
int32_t ClampFree(int64_t bytes) {
  return static_cast<int32_t>(std::clamp<int64_t>(bytes, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t DosDiskFree(uint8_t drive) {
  PollBreak();
  if (Status fault = FaultAt(DosCall::DiskFree); fault != kOk) return fault == kDiskWriteError ? 0 : -1;
  int index = MappedDriveFromDosNumber(drive);
  if (index < 0) return -1;
  if (Host().freeBytes[index]) return ClampFree(*Host().freeBytes[index]);
  struct statvfs info{};
  if (::fstatvfs(Dos().drives[index].root.fd(), &info) != 0) return 0;
  uint64_t bytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
  return ClampFree(static_cast<int64_t>(std::min<uint64_t>(bytes, std::numeric_limits<int64_t>::max())));
}

void DosVersion(uint8_t& major, uint8_t& minor) {
  PollBreak();
  major = Host().dosMajor;
  minor = Host().dosMinor;
}

// Each drive letter is its own host directory: no physical drive answers
// to two letters, so there is never a map to change.
uint8_t DosGetLogicalDriveMap(uint8_t /*drive*/) {
  PollBreak();
  return 0;
}

void DosSetLogicalDriveMap(uint8_t /*drive*/) { PollBreak(); }

}  // namespace platform
