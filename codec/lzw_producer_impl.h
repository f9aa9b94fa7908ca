// The encoding loop behind LzwProducer::Encode. Included by
// codec/lzw_producer.h; not a header of its own.
#pragma once

#include <bit>
#include <cstring>
#include <type_traits>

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
  uint32_t* const slots = slots_.get();
  uint16_t* const codes = codes_.get();
  uint8_t* const chunk = chunk_.get();
  uint8_t* const out = out_.get();

  // Codes go most significant bit first into `out`, which is handed on
  // whenever it fills.
  uint64_t bits = 0;
  uint32_t bitCount = 0;
  size_t used = 0;
  auto put = [&](uint32_t code, uint32_t width) {
    bits = (bits << width) | code;
    bitCount += width;
    if (bitCount >= 32) {
      bitCount -= 32;
      uint32_t word = static_cast<uint32_t>(bits >> bitCount);
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
      std::memcpy(out + used, &word, sizeof word);
      used += 4;
      if (used >= kOutBytes) {
        lzw_detail::WriteString(writeByte, out, static_cast<uint32_t>(used));
        used = 0;
      }
    }
  };
  // The bits of a last, incomplete byte are dropped.
  auto finish = [&] {
    while (bitCount >= 8) {
      bitCount -= 8;
      out[used++] = static_cast<uint8_t>(bits >> bitCount);
    }
    lzw_detail::WriteString(writeByte, out, static_cast<uint32_t>(used));
  };

  ByteWindow run = NextRun(readByte, chunk);
  if (run.count == 0) {
    put(kEndCode, kStartWidth);
    put(kEndCode, kStartWidth);
    put(0, kStartWidth);
    finish();
    return;
  }
  uint32_t generation = StartGeneration();
  uint32_t width = kStartWidth;
  uint32_t nextFree = kFirstFreeCode;
  const uint8_t* next = run.bytes;
  const uint8_t* end = run.bytes + run.count;
  uint32_t match = *next++;
  uint32_t matchLength = 1;
  uint32_t hash = StartHash(match);

  do {
    while (next != end) {
      const uint32_t byte = *next++;
      if (matchLength < kMaxStringBytes) [[likely]] {
        const uint32_t wanted = generation | (match << 8 | byte);
        hash = ExtendHash(hash, byte);
        uint32_t slot = SlotOf(hash);
        uint32_t tag;
        while ((tag = slots[slot]) != wanted && tag >= generation) slot = (slot + 1) & (kSlotCount - 1);
        if (tag == wanted) {
          match = codes[slot];
          ++matchLength;
          continue;
        }
        slots[slot] = wanted;
        codes[slot] = static_cast<uint16_t>(nextFree);
      }
      put(match, width);
      ++nextFree;
      if (nextFree > highestCode_) [[unlikely]] {
        put(kClearCode, width);
        generation = StartGeneration();
        width = kStartWidth;
        nextFree = kFirstFreeCode;
      } else if (nextFree > (1u << width) - 1) [[unlikely]] {
        put(kWidenCode, width);
        ++width;
      }
      match = byte;
      matchLength = 1;
      hash = StartHash(byte);
    }
    run = NextRun(readByte, chunk);
    next = run.bytes;
    end = run.bytes + run.count;
  } while (next != end);

  put(match, width);
  put(kEndCode, width);
  put(0, width);
  finish();
}
