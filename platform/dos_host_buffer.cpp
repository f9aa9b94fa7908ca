#include "platform/dos_host_buffer.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/dos_host_io.h"

namespace platform {
namespace {

// A file has two pieces once it is larger than one: the one the program
// reads or fills, and `behind`, the one the background thread is reading
// ahead or writing out.
struct HostBuffer {
  std::unique_ptr<uint8_t[]> data{new uint8_t[kHostPieceBytes]};
  std::unique_ptr<uint8_t[]> behind;  // made when the file first needs it
  HostIoJob job;
  bool ahead = false;  // reading: `behind` holds, or will, the next piece
  size_t begin = 0;    // reading: next byte to hand out; writing: unused
  size_t end = 0;      // bytes held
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

void MakeBehind(HostBuffer& buffer) {
  if (!buffer.behind) buffer.behind.reset(new uint8_t[kHostPieceBytes]);
}

// Hands `behind` to the background thread.
void StartBehind(int fd, HostBuffer& buffer, HostIoJob::Kind kind, size_t count) {
  buffer.job.kind = kind;
  buffer.job.fd = fd;
  buffer.job.bytes = buffer.behind.get();
  buffer.job.count = count;
  StartIo(buffer.job);
}

// Waits for a read-ahead that will not be used. The bytes it took from the
// file, which the file position is past.
size_t DropReadAhead(HostBuffer& buffer) {
  if (!buffer.ahead) return 0;
  buffer.ahead = false;
  return AwaitIo(buffer.job) == kOk ? buffer.job.got : 0;
}

// The next piece of a file being read: the one read ahead, or one read now.
// A full piece may have more after it, which is read ahead.
Status NextPiece(int fd, HostBuffer& buffer) {
  size_t got = 0;
  Status status;
  if (buffer.ahead) {
    buffer.ahead = false;
    status = AwaitIo(buffer.job);
    got = buffer.job.got;
    if (status == kOk) std::swap(buffer.data, buffer.behind);
  } else {
    status = ReadOnce(fd, buffer.data.get(), kHostPieceBytes, got);
  }
  buffer.begin = 0;
  buffer.end = status == kOk ? got : 0;
  if (buffer.end == kHostPieceBytes) {
    MakeBehind(buffer);
    StartBehind(fd, buffer, HostIoJob::Kind::kRead, kHostPieceBytes);
    buffer.ahead = true;
  }
  return status;
}

void Keep(HostBuffer& buffer, Status status) {
  if (buffer.failure == kOk) buffer.failure = status;
}

// What the background job's end means for the file: only a failed write is
// its failure; a failed read-ahead is answered by the read that wanted it.
Status WriteResult(const HostIoJob& job, Status status) {
  return job.kind == HostIoJob::Kind::kWrite ? status : kOk;
}

// Waits for the piece being written behind, if any. The file's failure.
Status AwaitBehind(HostBuffer& buffer) {
  Keep(buffer, WriteResult(buffer.job, AwaitIo(buffer.job)));
  return buffer.failure;
}

// The piece being written behind, if it has finished; never waits.
Status PeekBehind(HostBuffer& buffer) {
  if (IoFinished(buffer.job)) Keep(buffer, WriteResult(buffer.job, buffer.job.status));
  return buffer.failure;
}

// Hands the held piece to the background thread once the one before it is
// written; the other piece takes the next bytes.
Status HandOver(int fd, HostBuffer& buffer) {
  Status status = AwaitBehind(buffer);
  if (status == kOk && buffer.end > 0) {
    MakeBehind(buffer);
    std::swap(buffer.data, buffer.behind);
    StartBehind(fd, buffer, HostIoJob::Kind::kWrite, buffer.end);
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

// Switches a buffer between reading and writing; what was read ahead is
// given back to the file position by seeking, so the next write lands
// where DOS expects.
Status Turn(int fd, HostBuffer& buffer, bool writing) {
  if (buffer.writing == writing) return kOk;
  Status status = kOk;
  if (buffer.writing) {
    status = Drain(fd, buffer);
  } else {
    size_t unread = buffer.end - buffer.begin + DropReadAhead(buffer);
    if (unread > 0) ::lseek(fd, -static_cast<off_t>(unread), SEEK_CUR);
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
      status = NextPiece(file.fd, buffer);
      if (status != kOk) return bytesRead > 0 ? kOk : status;
      if (buffer.end == 0) break;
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
  DropReadAhead(*buffer);
  Status status = buffer->writing ? Drain(file.fd, *buffer) : buffer->failure;
  gBuffers[static_cast<size_t>(file.fd)].reset();
  return status;
}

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
