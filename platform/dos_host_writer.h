// The host buffer's background writer: one thread that does the write()
// calls of full pieces while the program goes on filling the next one, so
// that the kernel's copy of the data overlaps the work that makes it.
// Internal to platform/.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace platform {

// `count` bytes at `bytes` for descriptor `fd`, written at its file
// position. From StartWrite until the job is seen finished, the caller
// keeps the job and the bytes as they are and leaves the descriptor alone
// (no other write, seek or stamp on it).
struct WriteJob {
  int fd = -1;
  const uint8_t* bytes = nullptr;
  size_t count = 0;
  Status status = kOk;  // valid once the job is finished
  std::atomic<bool> pending{false};
};

// Hands the job to the writer, started at the first job of the process
// (a fork child starts its own). Where no thread can be started the job is
// written here and now.
void StartWrite(WriteJob& job);
// Whether the job is finished; never waits.
bool WriteFinished(const WriteJob& job);
// Waits for the job; the status of its write (kOk for a job never started).
Status AwaitWrite(WriteJob& job);
// Waits until every job handed over so far is written. A fork waits for
// this too, and so does a normal exit.
void AwaitAllWrites();

// Writes all `count` bytes, retrying interrupted and partial writes. A
// write that stops part-way (a full disk) gives the DOS status of the
// failure; the rest is not written.
Status WriteAll(int fd, const uint8_t* bytes, size_t count);

}  // namespace platform
