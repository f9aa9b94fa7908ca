#include "platform/dos_host_writer.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/dos_errors.h"

namespace platform {
namespace {

// Made once and never destroyed: the thread is detached and may still be
// waiting on these while the program's statics are torn down.
struct Writer {
  std::mutex lock;
  std::condition_variable work;  // a job was queued
  std::condition_variable done;  // a job was finished
  std::deque<WriteJob*> queue;
  bool busy = false;     // the thread is writing a job it took off the queue
  bool started = false;  // the thread runs in this process
  bool tried = false;    // a start was attempted in this process
  bool hooked = false;   // the fork and exit hooks are in place (a fork child inherits them)
};

Writer& TheWriter() {
  static Writer* writer = new Writer;
  return *writer;
}

bool Idle(const Writer& writer) { return writer.queue.empty() && !writer.busy; }

void WriterLoop() {
  pthread_setname_np(pthread_self(), "dos-writer");
  Writer& writer = TheWriter();
  std::unique_lock held(writer.lock);
  for (;;) {
    writer.work.wait(held, [&] { return !writer.queue.empty(); });
    WriteJob* job = writer.queue.front();
    writer.queue.pop_front();
    writer.busy = true;
    held.unlock();
    Status status = WriteAll(job->fd, job->bytes, job->count);
    held.lock();
    job->status = status;
    job->pending.store(false, std::memory_order_release);
    writer.busy = false;
    writer.done.notify_all();
  }
}

// A fork happens with the writer idle and its lock held, so that the child
// inherits no half-written job and no lock taken by a thread it lacks.
void BeforeFork() {
  Writer& writer = TheWriter();
  std::unique_lock held(writer.lock);
  writer.done.wait(held, [&] { return Idle(writer); });
  held.release();
}

void AfterForkInParent() { TheWriter().lock.unlock(); }

// The child has no writer thread, and its copies of the lock and the
// conditions still record the parent's; fresh ones let it start its own.
void AfterForkInChild() {
  Writer& writer = TheWriter();
  new (&writer.lock) std::mutex;
  new (&writer.work) std::condition_variable;
  new (&writer.done) std::condition_variable;
  writer.started = false;
  writer.tried = false;
}

// Jobs still queued at a normal exit are written before the process goes.
void AwaitAllWritesAtExit() { AwaitAllWrites(); }

// The thread takes no signals: the handlers, which only note the signal
// for the main thread's next poll, must run there. Called with the lock
// held.
void StartThread(Writer& writer) {
  writer.tried = true;
  sigset_t all;
  sigset_t saved;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  try {
    std::thread(WriterLoop).detach();
    writer.started = true;
  } catch (const std::system_error&) {
    // No thread: every job is written by its caller.
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  if (!writer.started || writer.hooked) return;
  writer.hooked = true;
  pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
  std::atexit(AwaitAllWritesAtExit);
}

}  // namespace

Status WriteAll(int fd, const uint8_t* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t put = ::write(fd, bytes + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return StatusFromErrno(errno, IoDirection::kWrite);
    if (put == 0) return kDiskWriteError;
    done += static_cast<size_t>(put);
  }
  return kOk;
}

void StartWrite(WriteJob& job) {
  Writer& writer = TheWriter();
  std::unique_lock held(writer.lock);
  if (!writer.tried) StartThread(writer);
  if (!writer.started) {
    held.unlock();
    job.status = WriteAll(job.fd, job.bytes, job.count);
    job.pending.store(false, std::memory_order_relaxed);
    return;
  }
  job.pending.store(true, std::memory_order_relaxed);
  writer.queue.push_back(&job);
  held.unlock();
  writer.work.notify_one();
}

bool WriteFinished(const WriteJob& job) { return !job.pending.load(std::memory_order_acquire); }

Status AwaitWrite(WriteJob& job) {
  if (WriteFinished(job)) return job.status;
  Writer& writer = TheWriter();
  std::unique_lock held(writer.lock);
  writer.done.wait(held, [&] { return WriteFinished(job); });
  return job.status;
}

void AwaitAllWrites() {
  Writer& writer = TheWriter();
  std::unique_lock held(writer.lock);
  writer.done.wait(held, [&] { return Idle(writer); });
}

}  // namespace platform
