#include "platform/dos/host_buffer.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dos/host_io.h"

namespace platform {
namespace {

// The piece a file is read from or written into.
struct HostBuffer {
  std::unique_ptr<uint8_t[]> data{new uint8_t[kHostPieceBytes]};
  size_t begin = 0;  // reading: next byte to hand out; writing: unused
  size_t end = 0;    // bytes held
  bool writing = false;
  // The next read takes only its own count (after a seek).
  bool shortRead = false;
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

// Writes all that is held: on return the file on the disk has every byte
// written to it, or the failure says why not.
Status Drain(int fd, HostBuffer& buffer) {
  if (buffer.failure == kOk && buffer.end > 0) Keep(buffer, WriteAll(fd, buffer.data.get(), buffer.end));
  buffer.begin = buffer.end = 0;
  return buffer.failure;
}

// Switches a buffer between reading and writing; what was read and not
// handed out is given back to the file position by seeking, so the next
// write lands where DOS expects.
Status Turn(int fd, HostBuffer& buffer, bool writing) {
  if (buffer.writing == writing) return kOk;
  Status status = kOk;
  if (buffer.writing) {
    status = Drain(fd, buffer);
  } else if (const size_t unread = buffer.end - buffer.begin; unread > 0) {
    ::lseek(fd, -static_cast<off_t>(unread), SEEK_CUR);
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
      size_t got = 0;
      const size_t piece = buffer.shortRead ? count - bytesRead : kHostPieceBytes;
      buffer.shortRead = false;
      status = ReadOnce(file.fd, buffer.data.get(), piece, got);
      buffer.begin = 0;
      buffer.end = status == kOk ? got : 0;
      if (status != kOk) return bytesRead > 0 ? kOk : status;
      if (buffer.end == 0) break;
    }
    const size_t take = std::min<size_t>(count - bytesRead, buffer.end - buffer.begin);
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
  if (status == kOk) status = buffer.failure;
  if (status == kOk && buffer.end + count > kHostPieceBytes) status = Drain(file.fd, buffer);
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

void ReadOnlyWhatIsAsked(DosFile& file) { BufferFor(file.fd).shortRead = true; }

Status CommitAllBuffers() {
  Status first = kOk;
  for (size_t fd = 0; fd < gBuffers.size(); ++fd) {
    if (!gBuffers[fd] || !gBuffers[fd]->writing) continue;
    const Status status = Drain(static_cast<int>(fd), *gBuffers[fd]);
    if (first == kOk) first = status;
  }
  return first;
}

}  // namespace platform
