#include "platform/dos_host_io.h"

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
struct Worker {
  std::mutex lock;
  std::condition_variable work;  // a job was queued
  std::condition_variable done;  // a job was finished
  std::deque<HostIoJob*> queue;
  bool busy = false;     // the thread is doing a job it took off the queue
  bool started = false;  // the thread runs in this process
  bool tried = false;    // a start was attempted in this process
  bool hooked = false;   // the fork and exit hooks are in place (a fork child inherits them)
};

Worker& TheWorker() {
  static Worker* worker = new Worker;
  return *worker;
}

bool Idle(const Worker& worker) { return worker.queue.empty() && !worker.busy; }

void Do(HostIoJob& job) {
  if (job.kind == HostIoJob::Kind::kRead) {
    job.status = ReadOnce(job.fd, job.bytes, job.count, job.got);
  } else {
    job.status = WriteAll(job.fd, job.bytes, job.count);
  }
}

void WorkerLoop() {
  pthread_setname_np(pthread_self(), "dos-host-io");
  Worker& worker = TheWorker();
  std::unique_lock held(worker.lock);
  for (;;) {
    worker.work.wait(held, [&] { return !worker.queue.empty(); });
    HostIoJob* job = worker.queue.front();
    worker.queue.pop_front();
    worker.busy = true;
    held.unlock();
    Do(*job);
    held.lock();
    job->pending.store(false, std::memory_order_release);
    worker.busy = false;
    worker.done.notify_all();
  }
}

// A fork happens with the thread idle and its lock held, so that the child
// inherits no half-done job and no lock taken by a thread it lacks.
void BeforeFork() {
  Worker& worker = TheWorker();
  std::unique_lock held(worker.lock);
  worker.done.wait(held, [&] { return Idle(worker); });
  held.release();
}

void AfterForkInParent() { TheWorker().lock.unlock(); }

// The child has no such thread, and its copies of the lock and the
// conditions still record the parent's; fresh ones let it start its own.
void AfterForkInChild() {
  Worker& worker = TheWorker();
  new (&worker.lock) std::mutex;
  new (&worker.work) std::condition_variable;
  new (&worker.done) std::condition_variable;
  worker.started = false;
  worker.tried = false;
}

// Writes still queued at a normal exit reach the disk before the process goes.
void AwaitAllIoAtExit() { AwaitAllIo(); }

// The thread takes no signals: the handlers, which only note the signal
// for the main thread's next poll, must run there. Called with the lock
// held.
void StartThread(Worker& worker) {
  worker.tried = true;
  sigset_t all;
  sigset_t saved;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  try {
    std::thread(WorkerLoop).detach();
    worker.started = true;
  } catch (const std::system_error&) {
    // No thread: every job is done by its caller.
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  if (!worker.started || worker.hooked) return;
  worker.hooked = true;
  pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
  std::atexit(AwaitAllIoAtExit);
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

void StartIo(HostIoJob& job) {
  Worker& worker = TheWorker();
  std::unique_lock held(worker.lock);
  if (!worker.tried) StartThread(worker);
  if (!worker.started) {
    held.unlock();
    Do(job);
    job.pending.store(false, std::memory_order_relaxed);
    return;
  }
  job.pending.store(true, std::memory_order_relaxed);
  worker.queue.push_back(&job);
  held.unlock();
  worker.work.notify_one();
}

bool IoFinished(const HostIoJob& job) { return !job.pending.load(std::memory_order_acquire); }

Status AwaitIo(HostIoJob& job) {
  if (IoFinished(job)) return job.status;
  Worker& worker = TheWorker();
  std::unique_lock held(worker.lock);
  worker.done.wait(held, [&] { return IoFinished(job); });
  return job.status;
}

void AwaitAllIo() {
  Worker& worker = TheWorker();
  std::unique_lock held(worker.lock);
  worker.done.wait(held, [&] { return Idle(worker); });
}

Status ReadOnce(int fd, uint8_t* bytes, size_t count, size_t& got) {
  got = 0;
  ssize_t result;
  do {
    result = ::read(fd, bytes, count);
  } while (result < 0 && errno == EINTR);
  if (result < 0) return StatusFromErrno(errno, IoDirection::kRead);
  got = static_cast<size_t>(result);
  return kOk;
}

}  // namespace platform
