#include "codec/lzw_producer.h"

#include <algorithm>

namespace codec {

LzwProducer::LzwProducer(uint16_t maxBits)
    : maxBits_(maxBits >= 12 && maxBits <= 14 ? maxBits : 14),
      highestCode_((1u << maxBits_) - 2),
      used_(std::make_unique<uint64_t[]>(kSlotCount / 64)),
      slots_(std::make_unique<uint64_t[]>(kSlotCount)),
      chunk_(std::make_unique<uint8_t[]>(kChunkBytes)),
      out_(std::make_unique<uint8_t[]>(kOutBytes + 16)) {}

void LzwProducer::StartGeneration() { std::fill_n(used_.get(), kSlotCount / 64, 0); }

}  // namespace codec
