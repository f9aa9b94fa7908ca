// CodeReader: takes the codes of one stream from a byte source. Internal to
// codec/.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "codec/byte_io.h"
#include "codec/lzw_state.h"

namespace codec {

namespace lzw_detail {

inline uint64_t LoadBigEndian64(const uint8_t* bytes) {
  uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
  return value;
}

// Where the next code starts: a bit position in a run of bytes, most
// significant bit first. While at least eight bytes lie from the position's
// byte to the run's end, a code is taken with one load; the decoding loop
// keeps the cursor in registers and leaves the run's ends to CodeReader.
struct BitCursor {
  const uint8_t* bytes = nullptr;
  int64_t position = 0;
  int64_t fastLimit = -1;  // the last position with eight bytes ahead

  bool Fast() const { return position <= fastLimit; }
  uint32_t Take(uint32_t width) {
    const uint64_t word = LoadBigEndian64(bytes + (position >> 3)) << (position & 7);
    position += width;
    return static_cast<uint32_t>(word >> (64 - width));
  }
};

inline int64_t FastLimitFor(size_t count) { return count >= 8 ? 8 * static_cast<int64_t>(count - 8) + 7 : -1; }

// Reads the source's window in place. At the window's end the bytes still
// needed go into a small stage of its own, together with the bytes that
// the source gives one by one and a copy of the start of its next window;
// once the codes have moved past the stage's own bytes the cursor is back
// on the source's window. Bytes are given back to the source only as whole
// bytes the stream used, so the source is consumed exactly up to the byte
// that holds the last bit of the last code.
template <class Source>
class CodeReader {
 public:
  struct Taken {
    BitCursor cursor;
    uint32_t code;
    bool ok;  // false: the source ended first
  };

  explicit CodeReader(Source& source) : source_(source) {}

  // The cursor on the first code, `skipBits` (0..7) into the first byte.
  BitCursor Start(uint32_t skipBits = 0) {
    LookAtWindow();
    return {window_.bytes, skipBits, FastLimitFor(window_.count)};
  }

  // A code where the cursor is not Fast.
  [[gnu::noinline]] Taken TakeSlow(BitCursor cursor, uint32_t width) {
    for (;;) {
      if (!staged_) {
        const int64_t available = 8 * static_cast<int64_t>(window_.count) - cursor.position;
        if (available >= width) {
          const uint32_t code = TakeBounded(cursor, width, window_.count);
          return {cursor, code, true};
        }
        // What is left of the window is all needed: it moves to the stage.
        const size_t from = static_cast<size_t>(cursor.position >> 3);
        stageCount_ = window_.count - from;
        if (stageCount_ > 0) std::memcpy(stage_, window_.bytes + from, stageCount_);
        Consume(window_.count);
        stageOwned_ = stageCount_;
        staged_ = true;
        cursor = {stage_, cursor.position & 7, -1};
        if (!FetchByte()) return {cursor, 0, false};
        continue;
      }
      const int64_t ownedBits = 8 * static_cast<int64_t>(stageOwned_);
      if (cursor.position >= ownedBits) {
        staged_ = false;
        cursor = {window_.bytes, cursor.position - ownedBits, FastLimitFor(window_.count)};
        if (cursor.Fast()) {
          const uint32_t code = cursor.Take(width);
          return {cursor, code, true};
        }
        continue;
      }
      const int64_t available = 8 * static_cast<int64_t>(stageCount_) - cursor.position;
      if (available >= width) {
        const uint32_t code = TakeBounded(cursor, width, stageCount_);
        return {cursor, code, true};
      }
      // The window's copy in the stage is all needed too: take it from the
      // source, then one byte more.
      Compact(cursor);
      Consume(stageCount_ - stageOwned_);
      stageOwned_ = stageCount_;
      if (!FetchByte()) return {cursor, 0, false};
    }
  }

  // Gives back the bytes used, up to the one that holds the last code's
  // last bit.
  void Finish(BitCursor cursor) {
    const size_t used = static_cast<size_t>((cursor.position + 7) >> 3);
    if (!staged_) {
      Consume(used);
    } else if (used > stageOwned_) {
      Consume(used - stageOwned_);
    }
  }

 private:
  // A code from the last bytes of a run, none read past `count`.
  static uint32_t TakeBounded(BitCursor& cursor, uint32_t width, size_t count) {
    const size_t at = static_cast<size_t>(cursor.position >> 3);
    uint32_t word = 0;
    for (size_t i = 0; i < 3; ++i) word = word << 8 | (at + i < count ? cursor.bytes[at + i] : 0u);
    const uint32_t shift = 24 - static_cast<uint32_t>(cursor.position & 7) - width;
    cursor.position += width;
    return (word >> shift) & ((1u << width) - 1);
  }

  // Drops the stage's bytes before the cursor's byte.
  void Compact(BitCursor& cursor) {
    const size_t drop = static_cast<size_t>(cursor.position >> 3);
    std::memmove(stage_, stage_ + drop, stageCount_ - drop);
    stageCount_ -= drop;
    stageOwned_ -= drop;
    cursor.position &= 7;
  }

  // One byte from the source into the stage, followed by a copy of the
  // start of the source's window as it then stands.
  bool FetchByte() {
    const int byte = source_();
    if (byte < 0) return false;
    stageCount_ = stageOwned_;
    stage_[stageCount_++] = static_cast<uint8_t>(byte);
    stageOwned_ = stageCount_;
    LookAtWindow();
    const size_t copied = window_.count < kWindowCopyBytes ? window_.count : kWindowCopyBytes;
    if (copied > 0) std::memcpy(stage_ + stageCount_, window_.bytes, copied);
    stageCount_ += copied;
    return true;
  }

  void LookAtWindow() {
    if constexpr (WindowedSource<Source>) {
      window_ = source_.Window();
    } else {
      window_ = {};
    }
  }
  void Consume(size_t count) {
    if constexpr (WindowedSource<Source>) {
      source_.Consume(count);
      window_.bytes += count;
      window_.count -= count;
    }
  }

  // The stage holds at most three bytes of a code, the byte just fetched
  // and the window's copy, so its size is never reached.
  static constexpr size_t kWindowCopyBytes = 8;

  Source& source_;
  ByteWindow window_;
  bool staged_ = false;
  uint8_t stage_[24] = {};
  size_t stageCount_ = 0;  // bytes in the stage
  size_t stageOwned_ = 0;  // of them, those already taken from the source
};

}  // namespace lzw_detail

}  // namespace codec
