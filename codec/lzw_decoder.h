// The decoding loop behind LzwDecode. Included by codec/lzw_codec.h; not a
// header of its own.
//
// The three work tables hold each code's string as a chain of two-byte
// chunks, counted from the string's start, instead of one byte per entry:
//   tail   (the slot table's words):  the string's last chunk, its earlier
//          byte in the low half; a one-byte chunk has a zero high half;
//   link   (the prefix table's words): the code of the string without that
//          chunk, or kNoLink for strings of one or two bytes;
//   length (the suffix table's bytes): the string's length, kLongLength or
//          kLongLength + 1 (by the length's parity) from there on.
// A string is then walked in half as many dependent steps as byte by byte,
// and a new entry, the previous string and one byte, is made from the
// previous code's entry alone. A short string is gathered in a register and
// handed on whole.
#pragma once

#include <array>
#include <bit>
#include <cstring>

#include "codec/lzw_code_reader.h"
#include "codec/lzw_codec.h"
#include "codec/lzw_state.h"

namespace codec {

namespace lzw_detail {

// EndCode's entry ends every chain: no bytes, linked to itself.
constexpr uint32_t kNoLink = kEndCode;
constexpr uint32_t kLongLength = 254;

// The length byte of a string one byte longer than one of the index.
constexpr auto kLongerLength = [] {
  std::array<uint8_t, 256> longer{};
  for (uint32_t length = 0; length < 256; ++length) {
    longer[length] = static_cast<uint8_t>(length < kLongLength ? length + 1 : length ^ 1);
  }
  return longer;
}();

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

inline void StoreLittleEndian16(uint8_t* bytes, uint16_t value) {
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap16(value);
  std::memcpy(bytes, &value, sizeof value);
}

// A string of 1..4 bytes (Steps 2) or 1..8 bytes (Steps 4), first byte
// lowest. A fixed number of chunks is taken so that the walk needs no test
// per step: past the string's first chunk the chain stays on EndCode's
// empty entry, and the shift drops what those steps added.
template <int Steps>
inline uint64_t GatherShort(const uint16_t* tail, const uint16_t* link, uint32_t code, uint32_t length) {
  uint64_t packed = 0;
#pragma GCC unroll 4
  for (int step = 0; step < Steps; ++step) {
    packed = (packed << 16) | tail[code];
    code = link[code];
  }
  const uint32_t unused = Steps - (length + 1) / 2;
  return packed >> (16 * unused);
}

// Lays a string of known length (below kLongLength) at top - length, last
// chunk first, two chunks a step: the last chunk's zero half may land on
// top, and the last step may run two bytes below the string, both into the
// stack's slack.
inline void LayDown(const uint16_t* tail, const uint16_t* link, uint32_t code, uint32_t length, uint8_t* top) {
  uint8_t* const start = top - length;
  uint8_t* p = start + 2 * ((length - 1) / 2);
  do {
    StoreLittleEndian16(p, tail[code]);
    code = link[code];
    StoreLittleEndian16(p - 2, tail[code]);
    code = link[code];
    p -= 4;
  } while (p >= start);
}

// A string of unknown length (kLongLength or more): chunk by chunk down to
// its first. Gives the length, or 0 when the string is longer than `limit`;
// nothing is written below top - limit.
inline uint32_t LayDownLong(const uint16_t* tail, const uint16_t* link, uint32_t code, uint32_t length,
                            uint32_t limit, uint8_t* top) {
  uint8_t* p = top;
  if (length & 1) {
    *--p = static_cast<uint8_t>(tail[code]);
  } else {
    p -= 2;
    StoreLittleEndian16(p, tail[code]);
  }
  code = link[code];
  while (code != kNoLink) {
    if (static_cast<uint32_t>(top - p) + 2 > limit) return 0;
    p -= 2;
    StoreLittleEndian16(p, tail[code]);
    code = link[code];
  }
  return static_cast<uint32_t>(top - p);
}

template <class Source, class Sink>
int16_t DecodeStream(Source& source, Sink& sink) {
  LzwState& state = gLzw;
  uint16_t* const tail = state.SlotTable;
  uint16_t* const link = state.PrefixTable;
  uint8_t* const lengths = state.SuffixTable;
  const uint32_t tableSize = state.TableSize;
  uint8_t* const top = state.StackTop();
  CodeReader<Source> reader(source);
  BitCursor in = reader.Start();
  StringWriter<Sink> writer(sink);

  uint32_t width = kStartWidth;
  uint32_t nextFree = kFirstFreeCode;
  uint32_t code;
  int16_t status;
  // The previous code and its entry.
  uint32_t previous = 0;
  uint32_t previousLength = 1;
  uint32_t previousFirst = 0;

  auto readCode = [&](uint32_t& into) {
    if (in.Fast()) [[likely]] {
      into = in.Take(width);
      return true;
    }
    const auto taken = reader.TakeSlow(in, width);
    in = taken.cursor;
    into = taken.code;
    return taken.ok;
  };
  // Entry nextFree: the previous string followed by `byte`. Without a
  // branch, since the parity of the previous length is a coin toss: the
  // previous last chunk is kept when it has room for the byte, else the
  // byte is a chunk of its own.
  auto addEntry = [&](uint32_t byte) {
    const uint32_t half = previousLength & 1;
    const uint32_t keep = 0u - half;
    tail[nextFree] = static_cast<uint16_t>((tail[previous] & keep) | byte << (8 * half));
    link[nextFree] = static_cast<uint16_t>((link[previous] & keep) | (previous & ~keep));
    lengths[nextFree] = kLongerLength[previousLength];
  };

newGeneration:
  width = kStartWidth;
  nextFree = kFirstFreeCode;
  if (!readCode(code)) {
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
  previous = previousFirst = code;
  previousLength = 1;
  writer.Byte(static_cast<uint8_t>(code));

  for (;;) {
    if (!readCode(code)) [[unlikely]] {
      status = kLzwSourceEnded;
      break;
    }
    if (code - kEndCode < kFirstFreeCode - kEndCode) [[unlikely]] {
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
    uint32_t limit = kMaxStringBytes;
    if (code >= nextFree) {
      if (code > nextFree) [[unlikely]] {
        status = kLzwCodeTooHigh;
        break;
      }
      // The producer used the entry in the step that defined it: the
      // previous string and that string's own first byte.
      addEntry(previousFirst);
      limit = kMaxStringBytes + 1;
    }
    const uint32_t length = lengths[code];
    uint32_t first;
    if (length <= 8) [[likely]] {
      const uint64_t packed = GatherShort<4>(tail, link, code, length);
      first = static_cast<uint8_t>(packed);
      writer.Short(packed, length);
    } else if (length < kLongLength) {
      LayDown(tail, link, code, length, top);
      first = top[-static_cast<int32_t>(length)];
      writer.String(top - length, length);
    } else {
      const uint32_t longLength = LayDownLong(tail, link, code, length, limit, top);
      if (longLength == 0) [[unlikely]] {
        status = kLzwStringTooLong;
        break;
      }
      first = top[-static_cast<int32_t>(longLength)];
      writer.String(top - longLength, longLength);
    }
    addEntry(first);
    ++nextFree;
    previous = code;
    previousLength = length;
    previousFirst = first;
  }

done:
  writer.Finish();
  reader.Finish(in);
  return status;
}

}  // namespace lzw_detail

template <ByteSource Source, ByteSink Sink>
int16_t LzwDecode(Source&& readByte, Sink&& writeByte) {
  if (!lzw_detail::gLzw.Initialised) return kLzwNotInitialised;
  return lzw_detail::DecodeStream(readByte, writeByte);
}

}  // namespace codec
