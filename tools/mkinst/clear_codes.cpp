/*
 * Steps through a packed stream code by code, tracking only the current code width, and notes the
 * bit position behind each code that resets it.
 */
#include "tools/mkinst/clear_codes.h"

#include "codec/lzw_codec.h"

namespace mkinst {

std::vector<uint64_t> ClearCodeEnds(std::span<const uint8_t> stream) {
  std::vector<uint64_t> ends;
  const uint64_t bits = 8 * uint64_t{stream.size()};
  uint64_t at = 0;
  uint32_t width = codec::kStartWidth;
  // Leftover bits too few for a whole code are ignored.
  while (at + width <= bits) {
    uint32_t code = 0;
    for (uint32_t i = 0; i < width; ++i, ++at) code = code << 1 | (stream[at / 8] >> (7 - at % 8) & 1u);
    if (code == codec::kEndCode) break;
    if (code == codec::kWidenCode) ++width;
    if (code == codec::kClearCode) {
      width = codec::kStartWidth;
      ends.push_back(at);
    }
  }
  return ends;
}

}  // namespace mkinst
