#include "codec/lzw_producer.h"

#include <algorithm>

LzwProducer::LzwProducer(uint16_t maxBits)
    : maxBits_(maxBits >= 12 && maxBits <= 14 ? maxBits : 14),
      highestCode_((1u << maxBits_) - 2),
      slots_(std::make_unique<uint32_t[]>(kSlotCount)),
      codes_(std::make_unique<uint16_t[]>(kSlotCount)),
      chunk_(std::make_unique<uint8_t[]>(kChunkBytes)),
      out_(std::make_unique<uint8_t[]>(kOutBytes + 8)) {}

uint32_t LzwProducer::StartGeneration() {
  if (++generation_ == kGenerationLimit) {
    std::fill_n(slots_.get(), kSlotCount, 0);
    generation_ = 1;
  }
  return generation_ << kKeyBits;
}
