// PiecePacker's workers and the ring of slots they share with the calling
// thread. One mutex guards the three counters; a slot belongs to the
// reader from FreeSlot to Submit, to one worker from taking it to marking
// it encoded, and to the writer from Oldest to Release.
#include "tools/mkinst/piece_pack.h"

#include <algorithm>

namespace mkinst {

namespace {

constexpr unsigned kMostThreads = 8;

unsigned ThreadsToUse(unsigned asked) {
  if (asked > 0) return asked;
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

}  // namespace

PiecePacker::PiecePacker(unsigned threads) {
  const unsigned count = ThreadsToUse(threads);
  slots_.resize(2 * count);
  for (unsigned i = 0; i < count; ++i) producers_.push_back(std::make_unique<codec::LzwProducer>());
  for (unsigned i = 0; i < count; ++i) workers_.emplace_back(&PiecePacker::Work, this, i);
}

PiecePacker::~PiecePacker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

PiecePacker::Slot& PiecePacker::FreeSlot() {
  Slot& slot = slots_[reading_ % slots_.size()];
  slot.encoded = false;
  return slot;
}

void PiecePacker::Submit(bool last) {
  {
    std::lock_guard lock(mutex_);
    slots_[reading_ % slots_.size()].last = last;
    ++reading_;
  }
  changed_.notify_all();
}

const codec::LzwPiece& PiecePacker::Oldest() {
  Slot& slot = slots_[writing_ % slots_.size()];
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&slot] { return slot.encoded; });
  return slot.piece;
}

void PiecePacker::Release() {
  std::lock_guard lock(mutex_);
  ++writing_;
}

void PiecePacker::Work(size_t worker) {
  codec::LzwProducer& producer = *producers_[worker];
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || taken_ < reading_; });
    if (stopping_) return;
    Slot& slot = slots_[taken_++ % slots_.size()];
    lock.unlock();
    producer.EncodePiece(slot.input, slot.last, slot.piece);
    lock.lock();
    slot.encoded = true;
    changed_.notify_all();
  }
}

}  // namespace mkinst
