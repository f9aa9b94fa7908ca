// CodeReader: takes the codes of one stream from a byte source. Internal to
// codec/.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "codec/byte_io.h"
#include "codec/lzw_state.h"

namespace lzw_detail {

inline uint64_t LoadBigEndian64(const uint8_t* bytes) {
  uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
  return value;
}

// Pulls codes most significant bit first. The bits in hand sit at the top
// of a 64-bit buffer. From a source with a window of at least eight bytes
// the buffer is topped up with whole bytes in one step; whole bytes still
// unused when the stream ends are given back, so the source is consumed
// exactly up to the byte that holds the last bit of the last code.
template <class Source>
class CodeReader {
 public:
  explicit CodeReader(Source& source) : source_(source) { TakeWindow(); }

  // False when the source ended first.
  bool Read(uint32_t width, uint32_t& code) {
    if constexpr (WindowedSource<Source>) {
      if (end_ - next_ >= 8) [[likely]] {
        buffer_ |= LoadBigEndian64(next_) >> bits_;
        next_ += (63 - bits_) >> 3;
        bits_ |= 56;
      } else if (!TakeBytes(width)) {
        return false;
      }
    } else if (!TakeBytes(width)) {
      return false;
    }
    code = static_cast<uint32_t>(buffer_ >> (64 - width));
    buffer_ <<= width;
    bits_ -= width;
    return true;
  }

  // Gives back what was taken but not used; the bits left of a partly used
  // byte become the codec's bit buffer.
  void Finish(LzwState& state) {
    if constexpr (WindowedSource<Source>) {
      next_ -= bits_ >> 3;
      bits_ &= 7;
      source_.Consume(static_cast<size_t>(next_ - start_));
    }
    state.BitCount = static_cast<uint8_t>(bits_);
    state.BitBuffer = static_cast<uint8_t>((buffer_ >> 56) & ~(0xFFu >> bits_));
  }

 private:
  // One byte at a time, only while the bits in hand are too few.
  bool TakeBytes(uint32_t width) {
    while (bits_ < width) {
      int byte;
      if constexpr (WindowedSource<Source>) {
        if (next_ != end_) {
          byte = *next_++;
        } else {
          source_.Consume(static_cast<size_t>(next_ - start_));
          byte = source_();
          TakeWindow();
        }
      } else {
        byte = source_();
      }
      if (byte < 0) return false;
      buffer_ &= ~(~uint64_t{0} >> bits_);
      buffer_ |= static_cast<uint64_t>(static_cast<uint8_t>(byte)) << (56 - bits_);
      bits_ += 8;
    }
    return true;
  }
  void TakeWindow() {
    if constexpr (WindowedSource<Source>) {
      ByteWindow window = source_.Window();
      start_ = next_ = window.bytes;
      end_ = window.bytes + window.count;
    }
  }

  Source& source_;
  const uint8_t* start_ = nullptr;
  const uint8_t* next_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint64_t buffer_ = 0;
  uint32_t bits_ = 0;
};

}  // namespace lzw_detail
