#include "platform/dos/host_buffer.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/dos/host_io.h"
#include "platform/worker_thread.h"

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

void Keep(HostBuffer& buffer, Status status) {
  if (buffer.failure == kOk) buffer.failure = status;
}

class Flight;
Flight& TheFlight();

// How long the caller and the writer watch for each other before they
// sleep: a piece takes about a fifth of a millisecond to write.
constexpr std::chrono::microseconds kWatchTime{2000};


// A full piece on its way to the disk: the writer thread writes it while
// the caller fills the next one. One piece is in flight at a time; a
// buffer's next piece, its commit, a seek and its close each wait for its
// piece in flight to land first, so the file's bytes reach the disk in
// order, and a failure is kept by the buffer as the piece lands.
class Flight {
 public:
  // Hands `buffer`'s full piece to the writer; `buffer` gets an empty one.
  void Launch(int fd, HostBuffer& buffer) {
    Land();
    if (!spare_) spare_.reset(new uint8_t[kHostPieceBytes]);
    std::swap(buffer.data, spare_);
    owner_ = &buffer;
    fd_ = fd;
    count_ = buffer.end;
    buffer.end = 0;
    if (!started_) {
      started_ = true;
      std::thread writer = StartWorkerThread([this] { Write(); });
      hasWriter_ = writer.joinable();
      if (hasWriter_) writer.detach();
      if (!forkHandled_) OnForkedChild([] { TheFlight().ForgetWriter(); });
      forkHandled_ = true;
    }
    if (!hasWriter_) {
      // No thread to be had: the piece is written here and now.
      Keep(buffer, WriteAll(fd_, spare_.get(), count_));
      owner_ = nullptr;
      return;
    }
    landed_.store(false);
    bool wake;
    {
      std::lock_guard lock(mutex_);
      pending_.store(true);
      wake = writerAsleep_;
    }
    if (wake) wake_.notify_one();
  }

  // Waits for the piece in flight, if it is `buffer`'s (any buffer's when
  // null), and hands its result to its buffer.
  void Land(const HostBuffer* buffer = nullptr) {
    if (owner_ == nullptr || (buffer != nullptr && owner_ != buffer)) return;
    if (!WatchBriefly([&] { return landed_.load(); }, kWatchTime)) {
      std::unique_lock lock(mutex_);
      callerAsleep_.store(true);
      landedCv_.wait(lock, [&] { return landed_.load(); });
      callerAsleep_.store(false);
    }
    Keep(*owner_, status_);
    owner_ = nullptr;
  }

  // In a forked child, where the writer is not: a piece in flight is the
  // parent's to write, and the child starts a writer of its own when it
  // needs one. The lock may have been held by the parent's writer, so it is
  // made anew.
  void ForgetWriter() {
    owner_ = nullptr;
    started_ = false;
    hasWriter_ = false;
    pending_.store(false);
    writerAsleep_ = false;
    landed_.store(true);
    callerAsleep_.store(false);
    new (&mutex_) std::mutex;
    new (&wake_) std::condition_variable;
    new (&landedCv_) std::condition_variable;
  }

 private:
  void Write() {
    for (;;) {
      WatchBriefly([&] { return pending_.load(); }, kWatchTime);
      {
        std::unique_lock lock(mutex_);
        writerAsleep_ = true;
        wake_.wait(lock, [&] { return pending_.load(); });
        writerAsleep_ = false;
        pending_.store(false);
      }
      status_ = WriteAll(fd_, spare_.get(), count_);
      // Said before looking whether the caller sleeps; the caller says it
      // sleeps before looking at this (both in sequential order).
      landed_.store(true);
      if (callerAsleep_.load()) {
        std::lock_guard lock(mutex_);
        landedCv_.notify_all();
      }
    }
  }

  // The piece in flight (owner_ set), read by the writer only while it
  // is not landed.
  HostBuffer* owner_ = nullptr;
  int fd_ = -1;
  size_t count_ = 0;
  std::unique_ptr<uint8_t[]> spare_;
  Status status_ = kOk;

  bool started_ = false;
  bool hasWriter_ = false;
  bool forkHandled_ = false;
  std::atomic<bool> landed_{true};
  std::atomic<bool> callerAsleep_{false};
  std::atomic<bool> pending_{false};
  bool writerAsleep_ = false;  // under mutex_
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable landedCv_;
};

// Never destroyed: the writer may be waiting on it while the program ends.
Flight& TheFlight() {
  static Flight* const flight = new Flight();
  return *flight;
}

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

// Writes all that is held: on return the file on the disk has every byte
// written to it, or the failure says why not.
Status Drain(int fd, HostBuffer& buffer) {
  TheFlight().Land(&buffer);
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
  if (status == kOk && buffer.end + count > kHostPieceBytes) {
    // The piece before this one must have landed before the next goes.
    TheFlight().Land(&buffer);
    status = buffer.failure;
    if (status == kOk) {
      TheFlight().Launch(file.fd, buffer);
      status = buffer.failure;  // a piece written here and now
    }
  }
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
