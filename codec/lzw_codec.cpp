#include "codec/lzw_codec.h"

namespace codec {

using lzw_detail::gLzw;

namespace lzw_detail {

// A literal's string is its own byte, one byte long, standing at its own
// place in the history's alphabet (see codec/lzw_decoder.h). No chain is
// walked down to a literal, so its prefix and suffix entries stay unused.
void PrepareLiteralEntries(const DecodeArea& area) {
  for (uint16_t c = 0; c < 256; ++c) {
    area.lengths[c] = 1;
    area.offsets[c] = c;
    area.history[c] = static_cast<uint8_t>(c);
  }
  // The control codes stand for no string: a length no string has keeps
  // them out of the decoder's quick step without a test of their own.
  for (uint16_t c = kEndCode; c < kFirstFreeCode; ++c) area.lengths[c] = 0xFFFF;
}

}  // namespace lzw_detail

int16_t LzwInit(uint16_t maxBits, LzwAllocate allocate) {
  gLzw.Initialised = false;
  if (maxBits < 12 || maxBits > 14) return kLzwUnsupportedWidth;
  const uint16_t size = kLzwTableSizes[maxBits - 12];
  gLzw.SlotTable = nullptr;
  gLzw.PrefixTable = nullptr;
  gLzw.SuffixTable = nullptr;
  gLzw.TableSize = size;
  // A refused table leaves the ones already obtained with the caller's
  // heap: there is no release hook to hand them to here.
  gLzw.SlotTable = static_cast<uint16_t*>(allocate(static_cast<uint16_t>(2 * size)));
  if (gLzw.SlotTable == nullptr) return kLzwAllocationFailed;
  gLzw.PrefixTable = static_cast<uint16_t*>(allocate(static_cast<uint16_t>(2 * size)));
  if (gLzw.PrefixTable == nullptr) return kLzwAllocationFailed;
  gLzw.SuffixTable = static_cast<uint8_t*>(allocate(size));
  if (gLzw.SuffixTable == nullptr) return kLzwAllocationFailed;
  lzw_detail::PrepareLiteralEntries(lzw_detail::CodecArea());
  gLzw.Initialised = true;
  return kLzwReady;
}

int16_t LzwRelease(LzwReleaseBlock release) {
  const uint16_t size = gLzw.TableSize;
  if (gLzw.SlotTable != nullptr) release(gLzw.SlotTable, static_cast<uint16_t>(2 * size));
  if (gLzw.PrefixTable != nullptr) release(gLzw.PrefixTable, static_cast<uint16_t>(2 * size));
  if (gLzw.SuffixTable != nullptr) release(gLzw.SuffixTable, size);
  gLzw.SlotTable = nullptr;
  gLzw.PrefixTable = nullptr;
  gLzw.SuffixTable = nullptr;
  gLzw.Initialised = false;
  return 0;
}

}  // namespace codec
