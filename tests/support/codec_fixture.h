// Helpers for the codec's tests: streams written code by code, a decoder
// that follows the format's algorithm step by step (to check the real one
// and the producer against), heap hooks that record what they hand out,
// and inputs of several kinds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "codec/lzw_codec.h"
#include "codec/lzw_producer.h"
#include "tests/support/sample_inputs.h"

using namespace codec;

namespace codec_testing {

using Bytes = sample_inputs::Bytes;

struct Code {
  uint32_t value;
  uint32_t width;
};

// Packs codes most significant bit first; the bits of a last, incomplete
// byte are filled with zeros.
inline Bytes PackCodes(const std::vector<Code>& codes) {
  Bytes out;
  uint32_t pending = 0;
  int pendingBits = 0;
  for (const Code& code : codes) {
    for (int bit = static_cast<int>(code.width) - 1; bit >= 0; --bit) {
      pending = (pending << 1) | ((code.value >> bit) & 1);
      if (++pendingBits == 8) {
        out.push_back(static_cast<uint8_t>(pending));
        pending = 0;
        pendingBits = 0;
      }
    }
  }
  if (pendingBits > 0) out.push_back(static_cast<uint8_t>(pending << (8 - pendingBits)));
  return out;
}

// What the step-by-step decoder saw.
struct Trace {
  int status = 0;           // 1 complete, -1 string too long, -2 damaged otherwise
  Bytes output;
  size_t consumed = 0;      // bytes taken from the input
  uint32_t highestCode = 0;  // highest dictionary code read
  uint32_t widestCode = 9;   // greatest width in force
  size_t longestString = 0;
  size_t clears = 0;
  // Value of the next free code each time a WidenCode came, and just
  // before each ClearCode.
  std::vector<uint32_t> widenedAt;
  std::vector<uint32_t> clearedAt;
  std::vector<size_t> clearedAfter;  // bytes written before each ClearCode
};

// The decoding algorithm as the format describes it: a bit buffer of one
// byte, prefix and suffix tables, a 4,002-byte stack filled last byte
// first, and the special case of a code equal to the next free code.
inline Trace ReferenceDecode(std::span<const uint8_t> input, uint32_t maxBits = 14) {
  const uint32_t tableSize = kLzwTableSizes[maxBits - 12];
  std::vector<uint16_t> prefix(tableSize);
  std::vector<uint8_t> suffix(tableSize);
  uint8_t stack[4002];
  Trace trace;
  uint8_t bitBuffer = 0;
  int bitCount = 0;
  uint32_t width = 9;
  bool ended = false;
  auto readCode = [&]() -> uint32_t {
    uint32_t value = 0;
    for (uint32_t i = 0; i < width; ++i) {
      if (bitCount == 0) {
        if (trace.consumed == input.size()) {
          ended = true;
          return 0;
        }
        bitBuffer = input[trace.consumed++];
        bitCount = 8;
      }
      value = (value << 1) | (bitBuffer >> 7);
      bitBuffer = static_cast<uint8_t>(bitBuffer << 1);
      --bitCount;
    }
    return value;
  };
  // Stores the string of c from stack position p up; -1 past 4,001 bytes.
  auto expand = [&](uint32_t c, int p) -> int {
    int stored = 0;
    while (c > 255) {
      stack[p++] = suffix[c];
      c = prefix[c];
      if (++stored == 4001) return -1;
    }
    stack[p] = static_cast<uint8_t>(c);
    return p;
  };
  for (;;) {  // one generation
    uint32_t nextFree = 259;
    width = 9;
    uint32_t previous = readCode();
    if (ended || (previous > 255 && previous != 256)) return trace.status = -2, trace;
    if (previous == 256) return trace.status = 1, trace;
    uint8_t firstByte = static_cast<uint8_t>(previous);
    trace.output.push_back(firstByte);
    trace.longestString = std::max<size_t>(trace.longestString, 1);
    bool cleared = false;
    while (!cleared) {
      const uint32_t current = readCode();
      if (ended) return trace.status = -2, trace;
      if (current == 256) return trace.status = 1, trace;
      if (current == 258) {
        trace.clearedAt.push_back(nextFree);
        trace.clearedAfter.push_back(trace.output.size());
        ++trace.clears;
        cleared = true;
        continue;
      }
      if (current == 257) {
        trace.widenedAt.push_back(nextFree);
        trace.widestCode = std::max(trace.widestCode, ++width);
        if (width > 16) return trace.status = -2, trace;
        continue;
      }
      if (current > nextFree || nextFree >= tableSize) return trace.status = -2, trace;
      if (current > 255) trace.highestCode = std::max(trace.highestCode, current);
      int top;
      if (current < nextFree) {
        top = expand(current, 0);
      } else {
        stack[0] = firstByte;
        top = expand(previous, 1);
      }
      if (top < 0) return trace.status = -1, trace;
      firstByte = stack[top];
      trace.longestString = std::max<size_t>(trace.longestString, static_cast<size_t>(top) + 1);
      for (int i = top; i >= 0; --i) trace.output.push_back(stack[i]);
      prefix[nextFree] = static_cast<uint16_t>(previous);
      suffix[nextFree] = firstByte;
      ++nextFree;
      previous = current;
    }
  }
}

// How the producer may lay out generations: each widens at the next free
// codes 2^9 - 1, 2^10 - 1, ... in order and ends with a ClearCode where the
// table is full (2^maxBits - 2), in place of a WidenCode at one of those
// points, or, in a stream made of pieces of `pieceBytes` input bytes, where
// a piece ends; the last one may stop anywhere. Empty when `trace` keeps
// to that, otherwise what it broke. `earlyClears` counts the ClearCodes
// that came before the table was full, but for those between pieces.
struct GenerationCheck {
  std::string fault;
  size_t earlyClears = 0;
};

inline GenerationCheck CheckGenerations(const Trace& trace, uint32_t maxBits, size_t pieceBytes = 0) {
  GenerationCheck check;
  std::vector<uint32_t> points;
  for (uint32_t width = 9; width < maxBits; ++width) points.push_back((1u << width) - 1);
  const uint32_t highest = (1u << maxBits) - 2;
  size_t widen = 0;
  // The widens of one generation, `count` of them, from `widen` on.
  auto takeWidens = [&](size_t count) {
    for (size_t i = 0; i < count; ++i, ++widen) {
      if (widen == trace.widenedAt.size()) return false;
      if (trace.widenedAt[widen] != points[i]) return false;
    }
    return true;
  };
  for (size_t clear = 0; clear < trace.clearedAt.size(); ++clear) {
    const uint32_t clearedAt = trace.clearedAt[clear];
    const size_t after = trace.clearedAfter[clear];
    size_t widens = points.size();
    if (pieceBytes > 0 && after > 0 && after % pieceBytes == 0 &&
        std::find(points.begin(), points.end(), clearedAt) == points.end() && clearedAt != highest) {
      // Between pieces: the widens that came before, whatever their count.
      widens = 0;
      while (widens < points.size() && points[widens] < clearedAt) ++widens;
    } else if (clearedAt != highest) {
      widens = 0;
      while (widens < points.size() && points[widens] != clearedAt) ++widens;
      if (widens == points.size()) return check.fault = "a clear at " + std::to_string(clearedAt), check;
      ++check.earlyClears;
    }
    if (!takeWidens(widens)) return check.fault = "widen " + std::to_string(widen) + " out of place", check;
  }
  const size_t last = trace.widenedAt.size() - widen;
  if (last > points.size() || !takeWidens(last)) check.fault = "the last generation's widens out of place";
  return check;
}

// Heap hooks over malloc that remember every block and size.
struct HeapRecord {
  struct Block {
    void* address;
    uint16_t sizeBytes;
  };
  std::vector<Block> allocated;
  std::vector<Block> released;
  int refuseAt = -1;  // index of the allocation to refuse, or -1
};
inline HeapRecord gHeapRecord;

inline void* RecordingAllocate(uint16_t sizeBytes) {
  if (static_cast<int>(gHeapRecord.allocated.size()) == gHeapRecord.refuseAt) {
    gHeapRecord.allocated.push_back({nullptr, sizeBytes});
    return nullptr;
  }
  void* block = std::malloc(sizeBytes);
  gHeapRecord.allocated.push_back({block, sizeBytes});
  return block;
}

inline int16_t RecordingRelease(void* block, uint16_t sizeBytes) {
  gHeapRecord.released.push_back({block, sizeBytes});
  std::free(block);
  return 0;
}

inline void ResetHeapRecord() { gHeapRecord = HeapRecord{}; }

// Whether LzwInit left the codec ready to decode: a decode before it is
// refused at once (-4), reading nothing.
inline bool CodecReady() {
  const std::vector<uint8_t> none;
  SpanByteSource source(none);
  std::vector<uint8_t> output;
  return LzwDecode(source, VectorByteSink(output)) != kLzwNotInitialised;
}

// A stream made of pieces of `pieceBytes` input bytes, encoded one by one
// (each as if by a producer of its own) and joined in order, and the bit
// where each piece after the first begins.
struct PiecedStream {
  Bytes stream;
  std::vector<uint64_t> starts;
};

inline PiecedStream EncodeInPieces(const Bytes& input, size_t pieceBytes, uint16_t maxBits = 14) {
  PiecedStream pieced;
  VectorByteSink sink(pieced.stream);
  LzwPieceJoiner joiner;
  LzwPiece piece;
  LzwProducer producer(maxBits);
  uint64_t bits = 0;
  for (size_t at = 0; at < input.size(); at += pieceBytes) {
    const size_t n = std::min(pieceBytes, input.size() - at);
    producer.EncodePiece(std::span(input).subspan(at, n), at + n == input.size(), piece);
    joiner.Append(piece, sink);
    if (at > 0) pieced.starts.push_back(bits);
    bits += piece.bitCount;
  }
  joiner.Finish(sink);
  return pieced;
}

// Inputs of several kinds, shared with the benchmarks.
using sample_inputs::Binary;
using sample_inputs::Random;
using sample_inputs::Runs;
using sample_inputs::Text;

}  // namespace codec_testing
