// The workers behind LzwDecodePieces: one slot more than there are
// workers, so that one piece can be handed on while the workers decode the
// next ones. Each slot holds a piece's stream bytes and a decoding area of
// its own whose history holds a whole piece, so a worker's result is read
// where the worker wrote it. The workers are started on the first pieced
// stream and wait for work from then on; they end with the program.
#include "codec/lzw_pieces.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/worker_thread.h"

namespace codec {

bool LzwPiecesFit(std::span<const uint64_t> starts, uint64_t streamBytes) {
  uint64_t previous = 0;
  for (uint64_t start : starts) {
    if (start <= previous || start / 8 >= streamBytes) return false;
    if ((start + 7) / 8 - previous / 8 > kLzwPieceInputLimit) return false;
    previous = start;
  }
  return streamBytes - previous / 8 <= kLzwPieceInputLimit;
}

namespace lzw_pieces_detail {

int16_t DecodePiece(const lzw_detail::DecodeArea& area, PieceJob& job, PieceOutput output) {
  SpanByteSource source({job.input.get(), job.inputCount + kPaddingBytes});
  const lzw_detail::PieceStop stop{job.last ? nullptr : job.input.get(), job.stopPosition};
  const int16_t status = lzw_detail::DecodeStream<true>(area, source, output, job.skipBits, stop);
  job.consumed = source.Position();
  return status;
}

namespace {

// Workers beside the calling thread and the host's writer: on the machines
// measured, four keep the decoding ahead of the writing, and more only
// take memory. Two slots more than workers let the calling thread hand on
// the oldest piece while each worker still has one to decode.
constexpr unsigned kMostWorkers = 4;
constexpr unsigned kExtraSlots = 2;
constexpr unsigned kMostSlots = kMostWorkers + kExtraSlots;
// The calling thread and the host's writer each keep a processor busy.
constexpr unsigned kOtherBusyThreads = 2;
// How long a wait watches before it sleeps: the calling thread, whose
// every wait holds up the writing, watches long; an idle worker only
// briefly, so as not to take a processor from the threads at work.
constexpr std::chrono::microseconds kCallerWatch{2000};
constexpr std::chrono::microseconds kWorkerWatch{200};

// What a worker's decoding hands on: its area never hands the history on
// early (the decoding stops where it would), so a piece comes once, from
// the history, when the decoding ends.
struct Kept {
  const uint8_t* bytes = nullptr;
  size_t count = 0;
};

void Keep(const void* to, const uint8_t* bytes, size_t count) {
  Kept& kept = *static_cast<Kept*>(const_cast<void*>(to));
  kept.bytes = bytes;
  kept.count = count;
}

struct PieceSlot {
  PieceJob job;
  std::unique_ptr<uint16_t[]> lengths{new uint16_t[lzw_detail::kMaxTableEntries]};
  std::unique_ptr<uint16_t[]> link{new uint16_t[lzw_detail::kMaxTableEntries]};
  std::unique_ptr<uint8_t[]> suffix{new uint8_t[lzw_detail::kMaxTableEntries]};
  std::unique_ptr<int32_t[]> offsets{new int32_t[lzw_detail::kMaxTableEntries]};
  std::unique_ptr<uint8_t[]> history{
      new uint8_t[lzw_detail::kHistoryStart + kLzwPieceBytes + lzw_detail::kStringRoom]};
  std::atomic<bool> done{true};

  PieceSlot() {
    job.input.reset(new uint8_t[kLzwPieceInputLimit + kPaddingBytes]);
    lzw_detail::PrepareLiteralEntries(Area());
  }
  lzw_detail::DecodeArea Area() {
    return {lengths.get(), link.get(), suffix.get(), offsets.get(), history.get(), kLzwPieceBytes,
            lzw_detail::gLzw.TableSize, true};
  }
  void Decode() {
    Kept kept;
    const int16_t status = DecodePiece(Area(), job, PieceOutput{Keep, &kept});
    job.status = status == kLzwAreaFull ? kSpilled : status;
    job.output = kept.bytes;
    job.outputCount = kept.count;
    if (job.wantCrc && job.status != kSpilled) job.outputCrc = Crc32(0, kept.bytes, kept.count);
  }
};

}  // namespace

struct PieceWorkers::State {
  unsigned workers = 0;
  size_t slotCount = 1;
  std::unique_ptr<PieceSlot> slots[kMostSlots];
  // The slots handed to the workers and not yet taken, in order; the
  // count is also read without the lock, by a worker watching for work.
  size_t queue[kMostSlots] = {};
  size_t queueStart = 0;
  std::atomic<size_t> queued{0};
  // Who sleeps: a worker on `work`, the calling thread on `done`.
  unsigned workersAsleep = 0;
  std::atomic<bool> callerAsleep{false};
  std::mutex mutex;
  std::condition_variable work;
  std::condition_variable done;
};

PieceWorkers::PieceWorkers() : state_(new State) {
  const unsigned processors = platform::ProcessorCount();
  const unsigned spare = processors > kOtherBusyThreads ? processors - kOtherBusyThreads : 0;
  const unsigned wanted = spare < kMostWorkers ? spare : kMostWorkers;
  for (unsigned i = 0; i < wanted; ++i) {
    std::thread worker = platform::StartWorkerThread([this] { Work(); });
    if (!worker.joinable()) break;
    worker.detach();
    ++state_->workers;
  }
  state_->slotCount = state_->workers == 0 ? 1 : state_->workers + kExtraSlots;
  ForgetWorkersInForkedChildren();
  for (size_t i = 0; i < state_->slotCount; ++i) state_->slots[i] = std::make_unique<PieceSlot>();
}

// A forked child has none of the workers: its pieces are decoded by its
// own thread.
void PieceWorkers::ForgetWorkersInForkedChildren() {
  platform::OnForkedChild([] {
    State& state = *Get().state_;
    state.workers = 0;
    state.queued.store(0);
    for (size_t i = 0; i < state.slotCount; ++i) state.slots[i]->done.store(true);
  });
}

PieceWorkers& PieceWorkers::Get() {
  // Never destroyed: the workers may still wait on it while the program
  // ends.
  static PieceWorkers* const workers = new PieceWorkers();
  return *workers;
}

size_t PieceWorkers::Slots() const { return state_->slotCount; }

PieceJob& PieceWorkers::Slot(size_t index) { return state_->slots[index]->job; }

void PieceWorkers::Submit(size_t index) {
  State& state = *state_;
  if (state.workers == 0) {
    state.slots[index]->job.status = kSpilled;
    return;
  }
  state.slots[index]->done.store(false);
  bool wake;
  {
    std::lock_guard lock(state.mutex);
    state.queue[(state.queueStart + state.queued.load()) % kMostSlots] = index;
    state.queued.fetch_add(1);
    wake = state.workersAsleep > 0;
  }
  if (wake) state.work.notify_one();
}

void PieceWorkers::Wait(size_t index) {
  State& state = *state_;
  std::atomic<bool>& done = state.slots[index]->done;
  if (platform::WatchBriefly([&] { return done.load(); }, kCallerWatch)) return;
  std::unique_lock lock(state.mutex);
  // Said before the flag is looked at once more; a worker that finishes
  // meanwhile sees it and wakes this thread (both in sequential order).
  state.callerAsleep.store(true);
  state.done.wait(lock, [&] { return done.load(); });
  state.callerAsleep.store(false);
}

void PieceWorkers::Work() {
  State& state = *state_;
  for (;;) {
    platform::WatchBriefly([&] { return state.queued.load() > 0; }, kWorkerWatch);
    size_t index;
    {
      std::unique_lock lock(state.mutex);
      ++state.workersAsleep;
      state.work.wait(lock, [&] { return state.queued.load() > 0; });
      --state.workersAsleep;
      index = state.queue[state.queueStart];
      state.queueStart = (state.queueStart + 1) % kMostSlots;
      state.queued.fetch_sub(1);
    }
    state.slots[index]->Decode();
    state.slots[index]->done.store(true);
    if (state.callerAsleep.load()) {
      std::lock_guard lock(state.mutex);
      state.done.notify_all();
    }
  }
}

}  // namespace lzw_pieces_detail

}  // namespace codec
