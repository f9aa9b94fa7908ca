// Fault injection for tests: any DOS call of this layer can be made to fail
// with a chosen status, so that what a program does about a write-protected
// disk (150), a drive that is not ready (152), a full disk (101), a refused
// file (5) or a missing directory (3) can be shown without such a disk.
//
// A fault counts the uses of its call from the moment it is set: from its
// nthUse-th use on (1-based), the next `count` uses fail and then the call
// works again. Several faults may be set on one call; each keeps its own
// count, and the first one set that fires gives the status. nthUse 0 or
// count 0 sets nothing. A fresh host (StartHost, StartHostForTest) starts
// with no faults but those of its --fault options.
//
// What a failing use does:
//   Open, Create       nothing is opened (the handle is closed) or created.
//   Read               nothing is read (0 bytes).
//   Write              status 101 is a short write, as a full disk gives on
//                      DOS: the first half of the bytes (rounded down) is
//                      stored and counted, the rest refused, and the call
//                      itself succeeds (0). Other statuses store nothing.
//   Close              the handle is closed all the same (what was held for
//                      it is written out); the status is the close's result.
//   Delete, MakeDir,   nothing is changed on the disk, the current
//   ChangeDir          directory stays.
//   FindFirst/Next     no entry is found; the status is the search's result.
//   GetStamp, SetStamp no stamp is read (0) or set.
//   DiskFree           reports 0 bytes free for 101 (a full disk), and -1,
//                      as for a drive that cannot be read, for every other
//                      status.
//   Exec               the program is not run.
//   Replace            neither file changes.
// A call on a handle that is not open reports 103 as it always does and is
// not counted as a use.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform {

enum class DosCall : uint8_t {
  Open, Create, Read, Write, Close, Delete, MakeDir, ChangeDir, FindFirst, FindNext, GetStamp, SetStamp,
  DiskFree, Exec, Replace
};

// From the nthUse-th use (1-based) of `call`, the next `count` uses fail with `status`
// (for Write, status 101 means a short write: part of the bytes stored, the rest refused, as a full disk does).
void InjectFault(DosCall call, uint32_t nthUse, Status status, uint32_t count = 1);
void ClearFaults();

}  // namespace platform
