#include "platform/dos_host_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/dos_host_writer.h"

namespace platform {
namespace {

// A file being written has two pieces: the one the program fills and, once
// a piece has been full, the one the background writer is writing.
struct HostBuffer {
  std::unique_ptr<uint8_t[]> data{new uint8_t[kHostPieceBytes]};
  std::unique_ptr<uint8_t[]> behind;  // the piece of `job`, made at the first hand-over
  WriteJob job;
  size_t begin = 0;  // reading: next byte to hand out; writing: unused
  size_t end = 0;    // bytes held
  bool writing = false;
  // The first write of this file that failed. What did not fit is lost, so
  // later bytes would land at the wrong offsets: every later write, commit
  // and the close report it and store nothing.
  Status failure = kOk;
};

// One buffer per descriptor, made at the first read or write.
std::vector<std::unique_ptr<HostBuffer>> gBuffers;

HostBuffer& BufferFor(int fd) {
  if (static_cast<size_t>(fd) >= gBuffers.size()) gBuffers.resize(static_cast<size_t>(fd) + 1);
  auto& slot = gBuffers[static_cast<size_t>(fd)];
  if (!slot) slot = std::make_unique<HostBuffer>();
  return *slot;
}

HostBuffer* ExistingBuffer(int fd) {
  if (fd < 0 || static_cast<size_t>(fd) >= gBuffers.size()) return nullptr;
  return gBuffers[static_cast<size_t>(fd)].get();
}

void Keep(HostBuffer& buffer, Status status) {
  if (buffer.failure == kOk) buffer.failure = status;
}

// Waits for the piece being written behind, if any. The file's failure.
Status AwaitBehind(HostBuffer& buffer) {
  Keep(buffer, AwaitWrite(buffer.job));
  return buffer.failure;
}

// The piece being written behind, if it has finished; never waits.
Status PeekBehind(HostBuffer& buffer) {
  if (WriteFinished(buffer.job)) Keep(buffer, buffer.job.status);
  return buffer.failure;
}

// Hands the held piece to the background writer once the one before it is
// written; the other piece takes the next bytes.
Status HandOver(int fd, HostBuffer& buffer) {
  Status status = AwaitBehind(buffer);
  if (status == kOk && buffer.end > 0) {
    if (!buffer.behind) buffer.behind.reset(new uint8_t[kHostPieceBytes]);
    std::swap(buffer.data, buffer.behind);
    buffer.job.fd = fd;
    buffer.job.bytes = buffer.behind.get();
    buffer.job.count = buffer.end;
    StartWrite(buffer.job);
  }
  buffer.begin = buffer.end = 0;
  return status;
}

// Writes all that is held, after what is being written behind: on return
// the file on the disk has every byte written to it, or the failure says
// why not.
Status Drain(int fd, HostBuffer& buffer) {
  Status status = AwaitBehind(buffer);
  if (status == kOk && buffer.end > 0) Keep(buffer, WriteAll(fd, buffer.data.get(), buffer.end));
  buffer.begin = buffer.end = 0;
  return buffer.failure;
}

// Switches a buffer between reading and writing; a read-ahead is given back
// to the file position by seeking, so the next write lands where DOS expects.
Status Turn(int fd, HostBuffer& buffer, bool writing) {
  if (buffer.writing == writing) return kOk;
  Status status = kOk;
  if (buffer.writing) {
    status = Drain(fd, buffer);
  } else if (buffer.end > buffer.begin) {
    ::lseek(fd, -static_cast<off_t>(buffer.end - buffer.begin), SEEK_CUR);
  }
  buffer.begin = buffer.end = 0;
  buffer.writing = writing;
  return status;
}

}  // namespace

Status BufferedRead(DosFile& file, uint8_t* bytes, uint16_t count, uint16_t& bytesRead) {
  HostBuffer& buffer = BufferFor(file.fd);
  Status status = Turn(file.fd, buffer, false);
  if (status != kOk) return status;
  bytesRead = 0;
  while (bytesRead < count) {
    if (buffer.begin == buffer.end) {
      ssize_t got = ::read(file.fd, buffer.data.get(), kHostPieceBytes);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return bytesRead > 0 ? kOk : StatusFromErrno(errno, IoDirection::kRead);
      if (got == 0) break;
      buffer.begin = 0;
      buffer.end = static_cast<size_t>(got);
    }
    size_t take = std::min<size_t>(count - bytesRead, buffer.end - buffer.begin);
    std::memcpy(bytes + bytesRead, buffer.data.get() + buffer.begin, take);
    buffer.begin += take;
    bytesRead = static_cast<uint16_t>(bytesRead + take);
  }
  return kOk;
}

Status BufferedWrite(DosFile& file, const uint8_t* bytes, uint16_t count, uint16_t& bytesWritten) {
  HostBuffer& buffer = BufferFor(file.fd);
  bytesWritten = 0;
  Status status = Turn(file.fd, buffer, true);
  if (status == kOk) status = PeekBehind(buffer);
  if (status == kOk && buffer.end + count > kHostPieceBytes) status = HandOver(file.fd, buffer);
  if (status != kOk) return status;
  std::memcpy(buffer.data.get() + buffer.end, bytes, count);
  buffer.end += count;
  bytesWritten = count;
  return kOk;
}

Status CommitBuffer(DosFile& file) {
  HostBuffer* buffer = ExistingBuffer(file.fd);
  if (buffer == nullptr) return kOk;
  return buffer->writing ? Drain(file.fd, *buffer) : buffer->failure;
}

Status ReleaseBuffer(DosFile& file) {
  HostBuffer* buffer = ExistingBuffer(file.fd);
  if (buffer == nullptr) return kOk;
  Status status = buffer->writing ? Drain(file.fd, *buffer) : buffer->failure;
  gBuffers[static_cast<size_t>(file.fd)].reset();
  return status;
}

void CommitAllBuffers() {
  for (size_t fd = 0; fd < gBuffers.size(); ++fd)
    if (gBuffers[fd] && gBuffers[fd]->writing) Drain(static_cast<int>(fd), *gBuffers[fd]);
}

}  // namespace platform
