// The decoding loop behind LzwDecode. Included by codec/lzw_codec.h; not a
// header of its own.
//
// Every string a code stands for has been written out before, so the
// decoder keeps the bytes it last wrote (the history of codec/lzw_state.h)
// and remembers for each code where its string stands there: a code is
// then one copy from the history, sixteen bytes at a time, and a new entry
// (the previous string and one byte) is where the previous string was just
// written, one byte longer, since the next string follows it at once.
//
// Beside that the work tables keep each string as the classic chain of a
// prefix code and a last byte. A string whose bytes have left the history
// is walked down that chain to the nearest shorter string still in the
// history (every literal is), and from then on stands where it was just
// written again.
//
// Most codes are short strings still in the history. They are taken in
// runs whose length is worked out beforehand, so that such a code needs no
// check of the input's end, the table's room or the history's.
#pragma once

#include <cstring>

#include "codec/lzw_code_reader.h"
#include "codec/lzw_codec.h"
#include "codec/lzw_state.h"

namespace codec {

namespace lzw_detail {

static_assert(kMaxTableEntries == kLzwTableSizes[2], "the offsets cover the largest table");
static_assert(kStringRoom >= kMaxStringBytes + 1 + 16, "the history's room above its limit holds any string");
static_assert(kHistoryKeptBytes >= kMaxStringBytes + 1, "a slide keeps the previous string");
static_assert(kHistoryStart >= kAlphabetBytes + 16, "a literal's copy reads sixteen bytes");

// Sixteen bytes from `from` to `to`, read before any is written, so that
// the two may overlap.
inline void Copy16(uint8_t* to, const uint8_t* from) {
  uint8_t chunk[16];
  std::memcpy(chunk, from, sizeof chunk);
  std::memcpy(to, chunk, sizeof chunk);
}

// `count` bytes from at least `count` bytes back in the history, in
// sixteen-byte chunks; up to fifteen bytes past the end are overwritten.
inline void CopyBack(uint8_t* to, const uint8_t* from, uint32_t count) {
  for (uint32_t done = 0; done < count; done += 16) Copy16(to + done, from + done);
}

// `count` bytes to a sink, whole when it takes strings.
template <class Sink>
inline void WriteString(Sink& sink, const uint8_t* bytes, size_t count) {
  if constexpr (StringSink<Sink>) {
    if (count > 0) sink.WriteString(bytes, count);
  } else {
    for (size_t i = 0; i < count; ++i) sink(bytes[i]);
  }
}

// How many codes of `width` bits may be taken in a run without a check:
// no more than the cursor has bits for, the table has entries left for,
// and the history has room for at sixteen bytes each.
inline uint32_t FastRun(const BitCursor& in, uint32_t width, uint32_t entriesLeft, ptrdiff_t historyRoom) {
  if (!in.Fast() || historyRoom <= 0) return 0;
  const uint64_t codes = static_cast<uint64_t>(in.fastLimit - in.position) / width + 1;
  const uint64_t strings = static_cast<uint64_t>(historyRoom) / 16;
  uint64_t run = codes < strings ? codes : strings;
  if (entriesLeft < run) run = entriesLeft;
  return static_cast<uint32_t>(run);
}

// One stream in `area`, its first code `skipBits` into the source's first
// byte. With kToPieceStop the decoding also ends, with kLzwPieceEnded, at
// the clear code that ends right at `stop`; any other clear code starts a
// new generation as always.
template <bool kToPieceStop = false, class Source, class Sink>
int16_t DecodeStream(const DecodeArea& area, Source& source, Sink& sink, uint32_t skipBits = 0,
                     PieceStop stop = {}) {
  uint16_t* const lengths = area.lengths;
  uint16_t* const link = area.link;
  uint8_t* const suffix = area.suffix;
  int32_t* const offsets = area.offsets;
  uint8_t* const history = area.history;
  const uint32_t tableSize = area.tableSize;
  uint8_t* const limit = history + kHistoryStart + area.historyBytes;
  CodeReader<Source> reader(source);
  BitCursor in = reader.Start(skipBits);

  // out: where the next string goes; delivered: what the sink has.
  uint8_t* out = history + kHistoryStart;
  uint8_t* delivered = out;
  uint32_t width = kStartWidth;
  uint32_t nextFree = kFirstFreeCode;
  uint32_t code;
  int16_t status;
  // The previous code and its string's length; the string stands right
  // before `out`.
  uint32_t previous = 0;
  uint32_t previousLength = 1;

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
  // Hands the history to the sink and keeps its last kHistoryKeptBytes;
  // the strings that stood before them are marked as gone.
  auto slide = [&] {
    WriteString(sink, delivered, static_cast<size_t>(out - delivered));
    uint8_t* const cut = out - kHistoryKeptBytes;
    const int32_t cutAt = static_cast<int32_t>(cut - history);
    const int32_t shift = cutAt - static_cast<int32_t>(kHistoryStart);
    std::memmove(history + kHistoryStart, cut, kHistoryKeptBytes);
    out -= shift;
    delivered = out;
    for (uint32_t c = kFirstFreeCode; c < nextFree; ++c) {
      const int32_t at = offsets[c];
      offsets[c] = at >= cutAt ? at - shift : -1;
    }
  };
  // The string of `code` at `out`, `length` bytes, whose bytes have left
  // the history: its last bytes from the chain, down to the longest prefix
  // still there, which is copied. Each string on the way now stands at
  // `out`.
  auto rebuild = [&](uint32_t c, uint32_t length) {
    uint8_t* end = out + length;
    const int32_t here = static_cast<int32_t>(out - history);
    while (offsets[c] < 0) {
      offsets[c] = here;
      *--end = suffix[c];
      c = link[c];
    }
    std::memmove(out, history + offsets[c], static_cast<size_t>(end - out));
  };
  // Once the string of `current` is written at `out`: entry nextFree is the
  // previous string, which the current one follows, and the current code
  // becomes the previous one.
  auto advance = [&](uint32_t current, uint32_t length, uint32_t first) {
    lengths[nextFree] = static_cast<uint16_t>(previousLength + 1);
    link[nextFree] = static_cast<uint16_t>(previous);
    suffix[nextFree] = static_cast<uint8_t>(first);
    offsets[nextFree] = static_cast<int32_t>(out - history) - static_cast<int32_t>(previousLength);
    ++nextFree;
    previous = current;
    previousLength = length;
    out += length;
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
  if (out >= limit) {
    if (area.stopWhenFull) {
      status = kLzwAreaFull;
      goto done;
    }
    slide();
  }
  previous = code;
  previousLength = 1;
  *out++ = static_cast<uint8_t>(code);

  for (;;) {
    // A run of codes that need none of the careful step's checks: the
    // input has their bits, the table has room for their entries and the
    // history for sixteen bytes each. A code that is not a short string
    // standing in the history leaves the run for the careful step.
    for (uint32_t run = FastRun(in, width, tableSize - nextFree, limit - out); run > 0; --run) {
      code = in.Take(width);
      if (code >= nextFree) goto careful;
      // A control code's length is longer than any string's.
      const uint32_t length = lengths[code];
      const int32_t at = offsets[code];
      if (length > 16 || at < 0) goto careful;
      const uint32_t first = history[at];
      Copy16(out, history + at);
      advance(code, length, first);
    }
    if (!readCode(code)) [[unlikely]] {
      status = kLzwSourceEnded;
      break;
    }
  careful:
    if (code - kEndCode < kFirstFreeCode - kEndCode) [[unlikely]] {
      if (code == kEndCode) {
        status = kLzwStreamComplete;
        break;
      }
      if (code == kClearCode) {
        if constexpr (kToPieceStop) {
          if (in.bytes == stop.bytes && in.position == stop.position) {
            status = kLzwPieceEnded;
            break;
          }
        }
        goto newGeneration;
      }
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
    if (out >= limit) [[unlikely]] {
      if (area.stopWhenFull) {
        status = kLzwAreaFull;
        break;
      }
      slide();
    }
    uint32_t length;
    uint32_t first;
    if (code < nextFree) [[likely]] {
      length = lengths[code];
      const int32_t at = offsets[code];
      if (length <= 16 && at >= 0) [[likely]] {
        first = history[at];
        Copy16(out, history + at);
      } else if (length > kMaxStringBytes) {
        status = kLzwStringTooLong;
        break;
      } else if (at >= 0) {
        first = history[at];
        CopyBack(out, history + at, length);
      } else {
        rebuild(code, length);
        first = *out;
      }
    } else {
      if (code > nextFree) [[unlikely]] {
        status = kLzwCodeTooHigh;
        break;
      }
      // The producer used the entry in the step that defined it: the
      // previous string and that string's own first byte.
      length = previousLength + 1;
      if (length > kMaxStringBytes + 1) [[unlikely]] {
        status = kLzwStringTooLong;
        break;
      }
      first = out[-static_cast<int32_t>(previousLength)];
      CopyBack(out, out - previousLength, previousLength);
      out[previousLength] = static_cast<uint8_t>(first);
    }
    advance(code, length, first);
  }

done:
  WriteString(sink, delivered, static_cast<size_t>(out - delivered));
  reader.Finish(in);
  return status;
}

}  // namespace lzw_detail

template <ByteSource Source, ByteSink Sink>
int16_t LzwDecode(Source&& readByte, Sink&& writeByte) {
  if (!lzw_detail::gLzw.Initialised) return kLzwNotInitialised;
  return lzw_detail::DecodeStream(lzw_detail::CodecArea(), readByte, writeByte);
}

}  // namespace codec
