// The workers behind LzwDecodePieces: one slot more than there are
// workers, so that one piece can be handed on while the workers decode the
// next ones. Each slot holds a piece's stream bytes and a decoding area of
// its own whose history holds a whole piece, so a worker's result is read
// where the worker wrote it. The workers are started on the first pieced
// stream and wait for work from then on; they end with the program.
#include "codec/lzw_pieces.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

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

namespace {

// Three workers keep a piece's decoding ahead of its writing on the
// machines measured; more only take memory.
constexpr unsigned kMostWorkers = 3;

// Takes what the decoder hands on: a piece that fits the area is handed on
// once, from the history, when the decoding ends. A second call means the
// history was handed on early to make room.
struct PieceSink {
  const uint8_t* bytes = nullptr;
  size_t count = 0;
  bool spilled = false;
  void operator()(uint8_t) { spilled = true; }
  void WriteString(const uint8_t* from, size_t n) {
    if (bytes != nullptr || spilled) spilled = true;
    bytes = from;
    count = n;
  }
};

struct PieceSlot {
  PieceJob job;
  std::unique_ptr<uint16_t[]> lengths{new uint16_t[lzw_detail::kMaxTableEntries]};
  std::unique_ptr<uint16_t[]> link{new uint16_t[lzw_detail::kMaxTableEntries]};
  std::unique_ptr<uint8_t[]> suffix{new uint8_t[lzw_detail::kMaxTableEntries]};
  std::unique_ptr<int32_t[]> offsets{new int32_t[lzw_detail::kMaxTableEntries]};
  std::unique_ptr<uint8_t[]> history{
      new uint8_t[lzw_detail::kHistoryStart + kLzwPieceBytes + lzw_detail::kStringRoom]};
  bool done = true;

  PieceSlot() {
    job.input.reset(new uint8_t[kLzwPieceInputLimit + kPaddingBytes]);
    lzw_detail::PrepareLiteralEntries(Area());
  }
  lzw_detail::DecodeArea Area() {
    return {lengths.get(), link.get(),  suffix.get(), offsets.get(), history.get(), kLzwPieceBytes,
            lzw_detail::gLzw.TableSize};
  }
  void Decode() {
    SpanByteSource source({job.input.get(), job.inputCount + kPaddingBytes});
    PieceSink sink;
    const lzw_detail::PieceStop stop{job.last ? nullptr : job.input.get(), job.stopPosition};
    const int16_t status = lzw_detail::DecodeStream<true>(Area(), source, sink, job.skipBits, stop);
    job.status = sink.spilled ? kSpilled : status;
    job.output = sink.bytes;
    job.outputCount = sink.count;
    job.consumed = source.Position();
  }
};

class ThreadedWorkers final : public PieceWorkers {
 public:
  ThreadedWorkers() {
    const unsigned processors = platform::ProcessorCount();
    const unsigned wanted = processors > kMostWorkers ? kMostWorkers : processors - 1;
    for (unsigned i = 0; i < wanted; ++i) {
      std::thread worker = platform::StartWorkerThread([this] { Work(); });
      if (!worker.joinable()) break;
      worker.detach();
      ++workers_;
    }
    slots_.resize(workers_ + 1);
    for (auto& slot : slots_) slot = std::make_unique<PieceSlot>();
  }

  size_t Slots() const override { return slots_.size(); }
  PieceJob& Slot(size_t index) override { return slots_[index]->job; }

  void Submit(size_t index) override {
    if (workers_ == 0) {
      slots_[index]->job.status = kSpilled;
      return;
    }
    std::lock_guard lock(mutex_);
    slots_[index]->done = false;
    queue_.push_back(index);
    work_.notify_one();
  }

  void Wait(size_t index) override {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return slots_[index]->done; });
  }

 private:
  void Work() {
    for (;;) {
      size_t index;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [&] { return !queue_.empty(); });
        index = queue_.front();
        queue_.pop_front();
      }
      slots_[index]->Decode();
      {
        std::lock_guard lock(mutex_);
        slots_[index]->done = true;
      }
      done_.notify_all();
    }
  }

  unsigned workers_ = 0;
  std::vector<std::unique_ptr<PieceSlot>> slots_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<size_t> queue_;
};

}  // namespace

PieceWorkers& PieceWorkers::Get() {
  // Never destroyed: the workers may still wait on it while the program
  // ends.
  static PieceWorkers* const workers = new ThreadedWorkers();
  return *workers;
}

}  // namespace lzw_pieces_detail

}  // namespace codec
