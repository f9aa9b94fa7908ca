// Host errors as DOS sees them. Every host failure in the DOS layer is
// translated here and nowhere else.
#pragma once

#include "platform/platform.h"

namespace platform {

// Whether the failed host call was reading (open, lookup, read) or changing
// the disk (create, write, make directory, delete). Some host errors have a
// DOS counterpart of each kind, such as an I/O error: 100 or 101.
enum class IoDirection { kRead, kWrite };

Status StatusFromErrno(int errorNumber, IoDirection direction);

}  // namespace platform
