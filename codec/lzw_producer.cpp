/*
 * Holds the encoder's tables, reused from one generation to the next, and the test that picks
 * clearing over widening.
 */
#include "codec/lzw_producer.h"

#include <algorithm>

namespace codec {

// Members initialise in declaration order, so maxBits_ is clamped before highestCode_ (16382 at 14
// bits) sizes the per-code arrays; make_unique zeroes the bitmap for the first generation.
LzwProducer::LzwProducer(uint16_t maxBits)
    : maxBits_(maxBits >= 12 && maxBits <= 14 ? maxBits : 14),
      highestCode_((1u << maxBits_) - 2),
      used_(std::make_unique<uint64_t[]>(kSlotCount / 64)),
      codeAt_(std::make_unique<uint16_t[]>(kSlotCount)),
      keyOf_(std::make_unique<uint32_t[]>(highestCode_ + 1)),
      slotOfCode_(std::make_unique<uint32_t[]>(highestCode_ + 1)),
      chunk_(std::make_unique<uint8_t[]>(kChunkBytes)),
      out_(std::make_unique<uint8_t[]>(kOutBytes + 16)) {}

void LzwProducer::StartGeneration() {
  uint64_t* const used = used_.get();
  if (entries_ < kSlotCount / 64) {
    for (uint32_t i = 0; i < entries_; ++i) used[slotOfCode_[kFirstFreeCode + i] >> 6] = 0;
  } else {
    std::fill_n(used, kSlotCount / 64, 0);
  }
  entries_ = 0;
}

// 253 nine-bit codes are 2277 bits: for 253 bytes (2024 bits) that clears, for 506 (4048) it
// widens; a tie clears.
bool LzwProducer::ClearIsCheaper(uint64_t bits, uint64_t bytes) { return bits >= 8 * bytes; }

}  // namespace codec
