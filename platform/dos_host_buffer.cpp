#include "platform/dos_host_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dos_errors.h"

namespace platform {
namespace {

constexpr size_t kHostBufferBytes = 64 * 1024;

struct HostBuffer {
  std::unique_ptr<uint8_t[]> data{new uint8_t[kHostBufferBytes]};
  size_t begin = 0;  // reading: next byte to hand out; writing: unused
  size_t end = 0;    // bytes held
  bool writing = false;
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

// Writes all that is held. A write that stops part-way (a full disk) keeps
// nothing back: what did not fit is lost, and the status says so.
Status Drain(int fd, HostBuffer& buffer) {
  size_t done = 0;
  Status status = kOk;
  while (done < buffer.end) {
    ssize_t put = ::write(fd, buffer.data.get() + done, buffer.end - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      status = put < 0 ? StatusFromErrno(errno, IoDirection::kWrite) : kDiskWriteError;
      break;
    }
    done += static_cast<size_t>(put);
  }
  buffer.begin = buffer.end = 0;
  return status;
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
      ssize_t got = ::read(file.fd, buffer.data.get(), kHostBufferBytes);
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
  Status status = Turn(file.fd, buffer, true);
  bytesWritten = 0;
  if (status != kOk) return status;
  if (buffer.end + count > kHostBufferBytes) {
    status = Drain(file.fd, buffer);
    if (status != kOk) return status;
  }
  std::memcpy(buffer.data.get() + buffer.end, bytes, count);
  buffer.end += count;
  bytesWritten = count;
  return kOk;
}

Status CommitBuffer(DosFile& file) {
  HostBuffer* buffer = ExistingBuffer(file.fd);
  if (buffer == nullptr) return kOk;
  return buffer->writing ? Drain(file.fd, *buffer) : kOk;
}

Status ReleaseBuffer(DosFile& file) {
  HostBuffer* buffer = ExistingBuffer(file.fd);
  if (buffer == nullptr) return kOk;
  Status status = buffer->writing ? Drain(file.fd, *buffer) : kOk;
  gBuffers[static_cast<size_t>(file.fd)].reset();
  return status;
}

void CommitAllBuffers() {
  for (size_t fd = 0; fd < gBuffers.size(); ++fd)
    if (gBuffers[fd] && gBuffers[fd]->writing) Drain(static_cast<int>(fd), *gBuffers[fd]);
}

}  // namespace platform
