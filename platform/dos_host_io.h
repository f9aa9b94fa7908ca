// The host buffer's background thread: one thread that does the write()
// calls of full pieces, and the read() of the piece after the one being
// read, while the program goes on, so that the kernel's copying overlaps
// the work that makes or uses the data. Internal to platform/.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace platform {

// A write of all `count` bytes at `bytes`, or one read of up to `count`
// bytes into `bytes`, at the file position of descriptor `fd`. From
// StartIo until the job is seen finished, the caller keeps the job and the
// bytes as they are and leaves the descriptor alone (no other read, write,
// seek or close on it).
struct HostIoJob {
  enum class Kind { kWrite, kRead };
  Kind kind = Kind::kWrite;
  int fd = -1;
  uint8_t* bytes = nullptr;
  size_t count = 0;
  // Once finished: the DOS status, and for a read the bytes it got (0 at
  // the end of the file).
  Status status = kOk;
  size_t got = 0;
  std::atomic<bool> pending{false};
};

// Hands the job to the thread, started at the first job of the process (a
// fork child starts its own). Where no thread can be started the job is
// done here and now.
void StartIo(HostIoJob& job);
// Whether the job is finished; never waits.
bool IoFinished(const HostIoJob& job);
// Waits for the job; its status (kOk for a job never started).
Status AwaitIo(HostIoJob& job);
// Waits until every job handed over so far is done. A fork waits for this
// too, and so does a normal exit.
void AwaitAllIo();

// Writes all `count` bytes, retrying interrupted and partial writes. A
// write that stops part-way (a full disk) gives the DOS status of the
// failure; the rest is not written.
Status WriteAll(int fd, const uint8_t* bytes, size_t count);
// One read of up to `count` bytes, retried when interrupted.
Status ReadOnce(int fd, uint8_t* bytes, size_t count, size_t& got);

}  // namespace platform
