// The host's read and write calls beneath the host buffer, retried the way
// DOS callers expect. Internal to platform/.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace platform {

// Writes all `count` bytes, retrying interrupted and partial writes. A
// write that stops part-way (a full disk) gives the DOS status of the
// failure; the rest is not written.
Status WriteAll(int fd, const uint8_t* bytes, size_t count);
// One read of up to `count` bytes, retried when interrupted.
Status ReadOnce(int fd, uint8_t* bytes, size_t count, size_t& got);

}  // namespace platform
