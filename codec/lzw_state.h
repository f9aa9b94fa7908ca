// The codec's program-wide state. Internal to codec/: callers use the
// operations of codec/lzw_codec.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace codec {

namespace lzw_detail {

// The decode stack is filled from its top downward in two-byte chunks, two
// at a time, so it has room below its 4,002 bytes for the over-run of the
// last step and room above for the empty half of a string's last chunk.
// The 4,002 bytes hold the longest string a code may stand for (4,001
// bytes) and one byte more.
constexpr size_t kDecodeStackBytes = 4002;
constexpr size_t kStackSlackBelow = 8;
constexpr size_t kStackSlackAbove = 8;

struct LzwState {
  uint16_t TableSize = 0;
  bool Initialised = false;
  // The three work tables. While decoding they hold each code's string as
  // a chain of two-byte chunks (codec/lzw_decoder.h), in the same blocks.
  uint16_t* SlotTable = nullptr;
  uint16_t* PrefixTable = nullptr;
  uint8_t* SuffixTable = nullptr;
  alignas(64) std::array<uint8_t, kStackSlackBelow + kDecodeStackBytes + kStackSlackAbove> DecodeStack{};

  uint8_t* StackTop() { return DecodeStack.data() + kStackSlackBelow + kDecodeStackBytes; }
};

inline LzwState gLzw;

}  // namespace lzw_detail

}  // namespace codec
