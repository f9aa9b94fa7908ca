// The decoding loop behind LzwDecode. Included by codec/lzw_codec.h; not a
// header of its own.
//
// Each code's entry keeps, besides prefix and suffix, an info word in the
// slot table: the string's first byte (high byte) and its length (low
// byte, 255 meaning 255 or more). With the first byte at hand a new entry
// is made without waiting for the current string to be laid out, and with
// the length a short string is gathered in a register and handed on whole.
#pragma once

#include <bit>
#include <cstring>

#include "codec/lzw_code_reader.h"
#include "codec/lzw_codec.h"
#include "codec/lzw_state.h"

namespace lzw_detail {

constexpr uint32_t kLengthCap = 255;

inline uint16_t LiteralInfo(uint32_t literal) { return static_cast<uint16_t>(literal << 8 | 1); }
// The info word of an entry whose string is one byte longer than the one
// with `info`.
inline uint16_t LongerInfo(uint32_t info) {
  return static_cast<uint16_t>(info + ((info & 0xFF) != kLengthCap ? 1 : 0));
}

template <class Sink>
inline void WriteString(Sink& sink, const uint8_t* bytes, uint32_t count) {
  if constexpr (StringSink<Sink>) {
    sink.WriteString(bytes, count);
  } else {
    for (uint32_t i = 0; i < count; ++i) sink(bytes[i]);
  }
}

inline void StoreLittleEndian64(uint8_t* bytes, uint64_t value) {
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  std::memcpy(bytes, &value, sizeof value);
}

// Where decoded strings go. From a sink that lends its buffer, strings are
// written in place through a local cursor, eight bytes at a time for short
// ones; the sink is told only when its space runs short and at the end.
template <class Sink>
class StringWriter {
 public:
  explicit StringWriter(Sink& sink) : sink_(sink) { TakeSpace(); }

  void Byte(uint8_t b) {
    if constexpr (WindowedSink<Sink>) {
      if (next_ != end_) {
        *next_++ = b;
        return;
      }
      GiveBackSpace();
      sink_(b);
      TakeSpace();
    } else {
      sink_(b);
    }
  }
  // `packed` holds `count` (1..8) bytes, the first in its lowest eight bits.
  void Short(uint64_t packed, uint32_t count) {
    if constexpr (WindowedSink<Sink>) {
      if (end_ - next_ >= 8) [[likely]] {
        StoreLittleEndian64(next_, packed);
        next_ += count;
        return;
      }
    }
    uint8_t bytes[8];
    StoreLittleEndian64(bytes, packed);
    String(bytes, count);
  }
  void String(const uint8_t* bytes, uint32_t count) {
    if constexpr (WindowedSink<Sink>) {
      if (static_cast<size_t>(end_ - next_) >= count) {
        std::memcpy(next_, bytes, count);
        next_ += count;
        return;
      }
      GiveBackSpace();
      sink_.WriteString(bytes, count);
      TakeSpace();
    } else {
      WriteString(sink_, bytes, count);
    }
  }
  void Finish() { GiveBackSpace(); }

 private:
  void TakeSpace() {
    if constexpr (WindowedSink<Sink>) {
      ByteSpace space = sink_.Space();
      start_ = next_ = space.bytes;
      end_ = space.bytes + space.count;
    }
  }
  void GiveBackSpace() {
    if constexpr (WindowedSink<Sink>) {
      sink_.Commit(static_cast<size_t>(next_ - start_));
      start_ = next_;
    }
  }

  Sink& sink_;
  uint8_t* start_ = nullptr;
  uint8_t* next_ = nullptr;
  uint8_t* end_ = nullptr;
};

// A string of 1..8 bytes, first byte lowest. A fixed number of steps is
// taken (four for strings of up to four bytes, else eight) so that the
// walk needs no test per byte: literals are their own prefix and suffix,
// so steps past the first byte repeat it, and the shift drops the repeats.
inline uint64_t GatherShort(const uint16_t* prefix, const uint8_t* suffix, uint32_t code, uint32_t length) {
  uint64_t packed = 0;
  if (length <= 4) {
#pragma GCC unroll 4
    for (int step = 0; step < 4; ++step) {
      packed = (packed << 8) | suffix[code];
      code = prefix[code];
    }
    return packed >> (8 * (4 - length));
  }
#pragma GCC unroll 8
  for (int step = 0; step < 8; ++step) {
    packed = (packed << 8) | suffix[code];
    code = prefix[code];
  }
  return packed >> (8 * (8 - length));
}

// Lays a string of known length below `top`, last byte first, four bytes a
// step; the last step may run up to three bytes below the string into the
// stack's slack.
inline void LayDown(const uint16_t* prefix, const uint8_t* suffix, uint32_t code, uint32_t length,
                    uint8_t* top) {
  uint8_t* p = top;
  uint8_t* const start = top - length;
  do {
    p[-1] = suffix[code];
    code = prefix[code];
    p[-2] = suffix[code];
    code = prefix[code];
    p[-3] = suffix[code];
    code = prefix[code];
    p[-4] = suffix[code];
    code = prefix[code];
    p -= 4;
  } while (p > start);
}

// A string of unknown length (kLengthCap or more): byte by byte down to its
// literal. Gives the length, or 0 when the string is longer than `limit`;
// nothing is written below top - limit.
inline uint32_t LayDownLong(const uint16_t* prefix, const uint8_t* suffix, uint32_t code,
                            uint32_t limit, uint8_t* top) {
  uint8_t* p = top;
  uint8_t* const floor = top - limit;
  while (code > 255) {
    if (p == floor + 1) return 0;
    *--p = suffix[code];
    code = prefix[code];
  }
  *--p = static_cast<uint8_t>(code);
  return static_cast<uint32_t>(top - p);
}

template <class Source, class Sink>
int16_t DecodeStream(Source& source, Sink& sink) {
  LzwState& state = gLzw;
  uint16_t* const info = state.SlotTable;
  uint16_t* const prefix = state.PrefixTable;
  uint8_t* const suffix = state.SuffixTable;
  const uint32_t tableSize = state.TableSize;
  uint8_t* const top = state.StackTop();
  CodeReader<Source> reader(source);
  StringWriter<Sink> writer(sink);

  uint32_t width = kStartWidth;
  uint32_t nextFree = kFirstFreeCode;
  uint32_t previous = 0;
  uint32_t code;
  int16_t status;

newGeneration:
  width = kStartWidth;
  nextFree = kFirstFreeCode;
  if (!reader.Read(width, code)) {
    status = kLzwSourceEnded;
    goto done;
  }
  if (code == kEndCode) {
    status = kLzwStreamComplete;
    goto done;
  }
  if (code > 255) {
    status = kLzwBadFirstCode;
    goto done;
  }
  previous = code;
  writer.Byte(static_cast<uint8_t>(code));

  for (;;) {
    if (!reader.Read(width, code)) [[unlikely]] {
      status = kLzwSourceEnded;
      break;
    }
    if (code >= kEndCode && code < kFirstFreeCode) [[unlikely]] {
      if (code == kEndCode) {
        status = kLzwStreamComplete;
        break;
      }
      if (code == kClearCode) goto newGeneration;
      if (++width > 16) {
        status = kLzwWidthTooLarge;
        break;
      }
      continue;
    }
    if (nextFree >= tableSize) [[unlikely]] {
      status = kLzwTableOutgrown;
      break;
    }
    // The new entry is made before the string is laid out: a code below the
    // next free code never reads it, and one equal to it needs it.
    uint32_t limit = kMaxStringBytes;
    if (code >= nextFree) {
      if (code > nextFree) [[unlikely]] {
        status = kLzwCodeTooHigh;
        break;
      }
      // The producer used the entry in the step that defined it: the
      // previous string and that string's own first byte.
      prefix[nextFree] = static_cast<uint16_t>(previous);
      suffix[nextFree] = static_cast<uint8_t>(info[previous] >> 8);
      info[nextFree] = LongerInfo(info[previous]);
      limit = kMaxStringBytes + 1;
    }
    const uint32_t codeInfo = info[code];
    prefix[nextFree] = static_cast<uint16_t>(previous);
    suffix[nextFree] = static_cast<uint8_t>(codeInfo >> 8);
    info[nextFree] = LongerInfo(info[previous]);
    ++nextFree;
    previous = code;

    const uint32_t length = codeInfo & 0xFF;
    if (length <= 8) [[likely]] {
      writer.Short(GatherShort(prefix, suffix, code, length), length);
    } else if (length < kLengthCap) {
      LayDown(prefix, suffix, code, length, top);
      writer.String(top - length, length);
    } else {
      const uint32_t longLength = LayDownLong(prefix, suffix, code, limit, top);
      if (longLength == 0) [[unlikely]] {
        status = kLzwStringTooLong;
        break;
      }
      writer.String(top - longLength, longLength);
    }
  }

done:
  writer.Finish();
  reader.Finish(state);
  state.Width = static_cast<uint16_t>(width);
  state.NextFreeCode = static_cast<uint16_t>(nextFree);
  state.PreviousCode = static_cast<uint16_t>(previous);
  state.FirstByte = static_cast<uint8_t>(info[previous] >> 8);
  return status;
}

}  // namespace lzw_detail

template <ByteSource Source, ByteSink Sink>
int16_t LzwDecode(Source&& readByte, Sink&& writeByte) {
  if (!lzw_detail::gLzw.Initialised) return kLzwNotInitialised;
  return lzw_detail::DecodeStream(readByte, writeByte);
}
