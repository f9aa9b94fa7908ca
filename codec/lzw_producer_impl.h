// The encoding loop behind LzwProducer::Encode. Included by
// codec/lzw_producer.h; not a header of its own.
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace codec {

inline uint32_t LzwProducer::Find(const uint64_t* used, const uint16_t* codeAt, const uint32_t* keyOf, uint32_t slot,
                                  uint32_t key) {
  while (used[slot >> 6] >> (slot & 63) & 1) {
    const uint32_t code = codeAt[slot];
    if (keyOf[code] == key) [[likely]]
      return code | kFound;
    slot = (slot + 1) & (kSlotCount - 1);
  }
  return slot;
}

inline void LzwProducer::Enter(uint32_t slot, uint32_t key, uint32_t code) {
  used_[slot >> 6] |= uint64_t{1} << (slot & 63);
  codeAt_[slot] = static_cast<uint16_t>(code);
  keyOf_[code] = key;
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
  Run(readByte, writeByte, Ending::kStream);
}

inline void LzwProducer::EncodePiece(std::span<const uint8_t> bytes, bool last, LzwPiece& piece) {
  piece.bytes.clear();
  const PieceEnd end = Run(SpanByteSource(bytes), VectorByteSink(piece.bytes), last ? Ending::kLastPiece : Ending::kPiece);
  piece.bitCount = end.bitCount;
  piece.endWidth = end.width;
}

template <ByteSource Source, ByteSink Sink>
LzwProducer::PieceEnd LzwProducer::Run(Source&& readByte, Sink&& writeByte, Ending ending) {
  uint64_t* const used = used_.get();
  const uint16_t* const codeAt = codeAt_.get();
  const uint32_t* const keyOf = keyOf_.get();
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
  uint64_t handedOn = 0;  // bytes of `out` already given to the sink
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
    return {};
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
      const uint32_t slot = Find(used, codeAt, keyOf, SlotOf(hash), key);
      if (slot & kFound) [[likely]] {
        match = slot & ~kFound;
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
      handedOn += static_cast<size_t>(o - out);
      o = out;
    }
    match = byte;
    hash = StartHash(byte);
    span = std::min<size_t>(kMaxStringBytes - 1, end - next);
    stop = next + span;
    room = kMaxStringBytes - 1 - span;
  }

  put(match, width);
  if (ending == Ending::kStream) {
    put(kEndCode, width);
    put(0, width);
    lzw_detail::WriteString(writeByte, out, static_cast<uint32_t>(o - out));
    return {};
  }
  // A piece: its last byte may be partial; the eight-byte store of the
  // last code left its unused bits zero.
  put(ending == Ending::kPiece ? kClearCode : kEndCode, width);
  const uint32_t kept = static_cast<uint32_t>(o - out) + (bitCount > 0 ? 1 : 0);
  lzw_detail::WriteString(writeByte, out, kept);
  return {(handedOn + static_cast<size_t>(o - out)) * 8 + bitCount, ending == Ending::kPiece ? kStartWidth : width};
}

template <ByteSink Sink>
void LzwPieceJoiner::Append(const LzwPiece& piece, Sink& sink) {
  const size_t whole = static_cast<size_t>(piece.bitCount / 8);
  const uint32_t rest = static_cast<uint32_t>(piece.bitCount % 8);
  if (pendingBits_ == 0) {
    lzw_detail::WriteString(sink, piece.bytes.data(), whole);
  } else {
    // Eight bytes at a time, each word's low bits carried into the next.
    const uint32_t shift = pendingBits_;
    uint64_t carry = static_cast<uint64_t>(pending_) << 56;
    uint8_t shifted[kShiftBytes];
    size_t done = 0;
    while (done < whole) {
      size_t n = 0;
      for (; n + 8 <= kShiftBytes && done + 8 <= whole; n += 8, done += 8) {
        uint64_t word;
        std::memcpy(&word, piece.bytes.data() + done, sizeof word);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        uint64_t joined = carry | word >> shift;
        carry = word << (64 - shift);
        if constexpr (std::endian::native == std::endian::little) joined = __builtin_bswap64(joined);
        std::memcpy(shifted + n, &joined, sizeof joined);
      }
      for (; n < kShiftBytes && done < whole && done + 8 > whole; ++n, ++done) {
        const uint64_t word = static_cast<uint64_t>(piece.bytes[done]) << 56;
        shifted[n] = static_cast<uint8_t>((carry | word >> shift) >> 56);
        carry = word << (8 - shift);
      }
      lzw_detail::WriteString(sink, shifted, n);
    }
    pending_ = static_cast<uint8_t>(carry >> 56);
  }
  if (rest > 0) PushBits(piece.bytes[whole], rest, sink);
  width_ = piece.endWidth;
}

template <ByteSink Sink>
void LzwPieceJoiner::Finish(Sink& sink) {
  // The zero code of the width in force; of it only what completes bytes.
  uint32_t zeros = width_;
  while (zeros > 0) {
    const uint32_t n = std::min(zeros, 8u);
    PushBits(0, n, sink);
    zeros -= n;
  }
  pending_ = 0;
  pendingBits_ = 0;
}

template <ByteSink Sink>
void LzwPieceJoiner::PushBits(uint8_t top, uint32_t count, Sink& sink) {
  for (uint32_t i = 0; i < count; ++i) {
    pending_ = static_cast<uint8_t>(pending_ | ((top >> (7 - i)) & 1) << (7 - pendingBits_));
    if (++pendingBits_ == 8) {
      sink(pending_);
      pending_ = 0;
      pendingBits_ = 0;
    }
  }
}

}  // namespace codec
