// The encoding loop behind LzwProducer::Encode. Included by
// codec/lzw_producer.h; not a header of its own.
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace codec {

inline uint32_t LzwProducer::Find(const uint64_t* used, const uint64_t* slots, uint32_t slot, uint32_t key) {
  while (used[slot >> 6] >> (slot & 63) & 1) {
    if (static_cast<uint32_t>(slots[slot]) == key) [[likely]]
      return slot | kFound;
    slot = (slot + 1) & (kSlotCount - 1);
  }
  return slot;
}

inline void LzwProducer::Enter(uint32_t slot, uint32_t key, uint32_t code) {
  used_[slot >> 6] |= uint64_t{1} << (slot & 63);
  slots_[slot] = static_cast<uint64_t>(code) << 32 | key;
  slotOfCode_[code] = slot;
  ++entries_;
}

// The next run of input: the source's own window, or bytes gathered from
// it into `chunk`. An empty run is the end of the input.
template <class Source>
ByteWindow LzwProducer::NextRun(Source& source, uint8_t* chunk) {
  if constexpr (WindowedSource<Source>) {
    const ByteWindow window = source.Window();
    if (window.count > 0) {
      source.Consume(window.count);
      return window;
    }
    // An empty window: one call lets the source refill it.
    const int byte = source();
    if (byte < 0) return {};
    chunk[0] = static_cast<uint8_t>(byte);
    return {chunk, 1};
  } else {
    size_t n = 0;
    int byte;
    while (n < kChunkBytes && (byte = source()) >= 0) chunk[n++] = static_cast<uint8_t>(byte);
    return {chunk, n};
  }
}

template <ByteSource Source, ByteSink Sink>
void LzwProducer::Encode(Source&& readByte, Sink&& writeByte) {
  uint64_t* const used = used_.get();
  uint64_t* const slots = slots_.get();
  uint8_t* const chunk = chunk_.get();
  uint8_t* const out = out_.get();

  // Codes go most significant bit first. `bits` holds, from its top bit
  // down, the bitCount (< 8) bits that do not fill a byte yet; each code
  // stores eight bytes at `o` and moves `o` past the bytes it completed.
  // `out` is handed on whenever it fills; the bits of a last, incomplete
  // byte are dropped.
  uint64_t bits = 0;
  uint32_t bitCount = 0;
  uint8_t* o = out;
  auto put = [&bits, &bitCount, &o](uint32_t code, uint32_t width) {
    bitCount += width;
    bits |= static_cast<uint64_t>(code) << (64 - bitCount);
    uint64_t word = bits;
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    std::memcpy(o, &word, sizeof word);
    o += bitCount >> 3;
    bits <<= bitCount & ~7u;
    bitCount &= 7;
  };

  ByteWindow run = NextRun(readByte, chunk);
  if (run.count == 0) {
    put(kEndCode, kStartWidth);
    put(kEndCode, kStartWidth);
    put(0, kStartWidth);
    lzw_detail::WriteString(writeByte, out, static_cast<uint32_t>(o - out));
    return;
  }
  StartGeneration();
  const uint32_t highestCode = highestCode_;
  uint32_t width = kStartWidth;
  uint32_t nextFree = kFirstFreeCode;
  // The next free code at which a WidenCode or a ClearCode is due.
  uint32_t stepAt = std::min(1u << width, highestCode + 1);
  const uint8_t* next = run.bytes;
  const uint8_t* end = run.bytes + run.count;
  // What a clear is weighed on: input offsets are `taken` plus the place
  // in the run; the segment since the generation began or last widened
  // began at the offset `segmentStart` and the next free code
  // `segmentFree`.
  uint64_t taken = 0;
  const uint8_t* runStart = next;
  uint64_t segmentStart = 0;
  uint32_t segmentFree = kFirstFreeCode;
  uint32_t match = *next++;
  uint32_t hash = StartHash(match);
  // `stop` is where the run ends or the match reaches kMaxStringBytes,
  // whichever comes first; past it the match may take `room` more bytes.
  size_t span = std::min<size_t>(kMaxStringBytes - 1, end - next);
  const uint8_t* stop = next + span;
  size_t room = kMaxStringBytes - 1 - span;

  for (;;) {
    uint32_t byte;
    if (next != stop) [[likely]] {
      byte = *next++;
      hash = ExtendHash(hash, byte);
      const uint32_t key = match << 8 | byte;
      const uint32_t slot = Find(used, slots, SlotOf(hash), key);
      if (slot & kFound) [[likely]] {
        match = static_cast<uint32_t>(slots[slot & ~kFound] >> 32);
        continue;
      }
      Enter(slot, key, nextFree);
    } else if (next != end) {
      // The match is as long as a string may be: the byte starts a new
      // match, and the code it takes makes no entry.
      byte = *next++;
    } else {
      taken += static_cast<size_t>(end - runStart);
      run = NextRun(readByte, chunk);
      if (run.count == 0) break;
      next = run.bytes;
      runStart = next;
      end = run.bytes + run.count;
      span = std::min(room, run.count);
      stop = next + span;
      room -= span;
      continue;
    }
    put(match, width);
    if (++nextFree == stepAt) [[unlikely]] {
      // `byte` already starts the next match.
      const uint64_t offset = taken + static_cast<size_t>(next - runStart) - 1;
      const uint64_t segmentBits = uint64_t{nextFree - segmentFree} * width;
      const uint64_t segmentBytes = offset - segmentStart;
      segmentStart = offset;
      segmentFree = nextFree;
      if (nextFree > highestCode || ClearIsCheaper(segmentBits, segmentBytes)) {
        put(kClearCode, width);
        StartGeneration();
        width = kStartWidth;
        nextFree = kFirstFreeCode;
        segmentFree = kFirstFreeCode;
      } else {
        put(kWidenCode, width);
        ++width;
      }
      stepAt = std::min(1u << width, highestCode + 1);
    }
    if (o >= out + kOutBytes) [[unlikely]] {
      lzw_detail::WriteString(writeByte, out, static_cast<uint32_t>(o - out));
      o = out;
    }
    match = byte;
    hash = StartHash(byte);
    span = std::min<size_t>(kMaxStringBytes - 1, end - next);
    stop = next + span;
    room = kMaxStringBytes - 1 - span;
  }

  put(match, width);
  put(kEndCode, width);
  put(0, width);
  lzw_detail::WriteString(writeByte, out, static_cast<uint32_t>(o - out));
}

}  // namespace codec
