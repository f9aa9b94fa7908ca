// The encoding loop behind LzwProducer::Encode. Included by
// codec/lzw_producer.h; not a header of its own.
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

inline uint32_t LzwProducer::Find(const uint64_t* used, const uint64_t* slots, uint32_t slot, uint32_t key) {
  while (used[slot >> 6] >> (slot & 63) & 1) {
    if (static_cast<uint32_t>(slots[slot]) == key) [[likely]]
      return slot | kFound;
    slot = (slot + 1) & (kSlotCount - 1);
  }
  return slot;
}

inline void LzwProducer::Enter(uint64_t* used, uint64_t* slots, uint32_t slot, uint32_t key, uint32_t code) {
  used[slot >> 6] |= uint64_t{1} << (slot & 63);
  slots[slot] = static_cast<uint64_t>(code) << 32 | key;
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
  // `out` is handed on whenever it fills.
  struct Output {
    uint64_t bits;
    uint32_t bitCount;
    uint8_t* o;
  } w{0, 0, out};
  auto put = [&w](uint32_t code, uint32_t width) {
    const uint32_t count = w.bitCount + width;
    const uint64_t bits = w.bits | static_cast<uint64_t>(code) << (64 - count);
    uint64_t word = bits;
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    std::memcpy(w.o, &word, sizeof word);
    w.o += count >> 3;
    w.bits = bits << (count & ~7u);
    w.bitCount = count & 7;
  };
  // The bits of a last, incomplete byte are dropped.
  auto flush = [&] {
    lzw_detail::WriteString(writeByte, out, static_cast<uint32_t>(w.o - out));
    w.o = out;
  };

  ByteWindow run = NextRun(readByte, chunk);
  if (run.count == 0) {
    put(kEndCode, kStartWidth);
    put(kEndCode, kStartWidth);
    put(0, kStartWidth);
    flush();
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
  uint32_t match = *next++;
  uint32_t hash = StartHash(match);
  // Where the match reaches kMaxStringBytes; `stop` is the nearer of that
  // and the end of the run.
  const uint8_t* full = next + (kMaxStringBytes - 1);
  const uint8_t* stop = std::min(full, end);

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
      Enter(used, slots, slot, key, nextFree);
    } else if (next != end) {
      // The match is as long as a string may be: the byte starts a new
      // match, and the code it takes makes no entry.
      byte = *next++;
    } else {
      const size_t left = static_cast<size_t>(full - next);
      run = NextRun(readByte, chunk);
      if (run.count == 0) break;
      next = run.bytes;
      end = run.bytes + run.count;
      full = next + left;
      stop = std::min(full, end);
      continue;
    }
    put(match, width);
    if (++nextFree == stepAt) [[unlikely]] {
      if (nextFree > highestCode) {
        put(kClearCode, width);
        StartGeneration();
        width = kStartWidth;
        nextFree = kFirstFreeCode;
      } else {
        put(kWidenCode, width);
        ++width;
      }
      stepAt = std::min(1u << width, highestCode + 1);
    }
    if (w.o >= out + kOutBytes) [[unlikely]] flush();
    match = byte;
    hash = StartHash(byte);
    full = next + (kMaxStringBytes - 1);
    stop = std::min(full, end);
  }

  put(match, width);
  put(kEndCode, width);
  put(0, width);
  flush();
}
