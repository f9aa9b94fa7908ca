// LzwProducer: makes streams that LzwDecode reads back, by greedy LZW.
//
// The match grows while the match followed by the next byte is in the
// dictionary; otherwise that pair gets the next free code, the match's code
// is written and the next byte starts a new match. After each code written
// for a match: ClearCode (and a new generation) when the next free code has
// passed 2^maxBits - 2; when it has passed 2^width - 1, WidenCode, or
// ClearCode where starting afresh is the cheaper way on (see below). The
// stream ends with the last match's code (EndCode for an empty input),
// EndCode and a zero code cut to whole bytes, so it is followed by at most
// one zero byte.
//
// Clearing early. On data that does not compress a wider code buys no
// longer matches: each byte costs one more bit at every widening, up to
// 14 bits a byte, where a new generation would go on at 9. So where a
// WidenCode is due the producer looks at the stretch of codes written
// since the generation began or last widened: when those codes took as
// many bits as the bytes they stand for had, it clears instead. Text and
// programs widen as before; random bytes and compressed files go in
// generations of 253 nine-bit codes and a ClearCode, about 1.127 times
// their size. The decoder needs nothing of this: the format lets a
// ClearCode follow any code.
//
// A match never grows past kMaxStringBytes: at that length the next byte is
// treated as if the pair were unknown. Every decoder of the format stops at
// strings of that length, and a long run of one byte would otherwise grow a
// match past it.
//
// A stream may also be made of pieces encoded apart, each by a producer of
// its own (on threads of their own, say), and joined in order: each piece
// is a new generation, and all but the last end with a ClearCode after
// the code of their last match; the last ends as a stream does. A stream
// of one piece is byte for byte the one Encode makes. A piece's ClearCode
// costs what a new generation costs, a little more than going on would
// (a few hundred bytes for a piece of a megabyte of text).
//
// The dictionary is a hash table keyed by prefix code and byte, taken once
// when the producer is made; encoding allocates nothing (a piece grows the
// vector it is written into).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "codec/byte_io.h"
#include "codec/lzw_codec.h"

namespace codec {

// The bits of one piece, most significant first: `bitCount` of them, the
// last byte perhaps partial (its unused bits zero), and the width in force
// after them.
struct LzwPiece {
  std::vector<uint8_t> bytes;
  uint64_t bitCount = 0;
  uint32_t endWidth = 9;
};

class LzwProducer {
 public:
  // maxBits 12, 13 or 14; other values are taken as 14.
  explicit LzwProducer(uint16_t maxBits = 14);

  // Writes one stream for everything the source gives until it reports -1.
  template <ByteSource Source, ByteSink Sink>
  void Encode(Source&& readByte, Sink&& writeByte);

  // One piece of a stream (see above): the last one when `last`. `bytes`
  // is not empty; an empty stream is one Encode makes.
  void EncodePiece(std::span<const uint8_t> bytes, bool last, LzwPiece& piece);

 private:
  enum class Ending { kStream, kPiece, kLastPiece };
  struct PieceEnd {
    uint64_t bitCount = 0;
    uint32_t width = 9;
  };
  // The encoding loop; for a piece, the bits it wrote and the width after
  // them.
  template <ByteSource Source, ByteSink Sink>
  PieceEnd Run(Source&& readByte, Sink&& writeByte, Ending ending);

  // A slot holds a code (16 bits); the key of each code (prefix code << 8
  // | byte) is kept by code, so that a lookup takes the slot's code and
  // compares that code's key, and a hit has the next match in hand. Slots
  // and keys come to 320 KB, which stay in the second-level cache (slots
  // holding key and code together came to 1 MB, which did not). A bitmap
  // beside the slots tells which are in use in the current generation:
  // its 16 KB are small enough to stay in the first-level cache, so a byte
  // that ends the match is known as such without waiting for the slot
  // itself, and a new generation clears only the bitmap. At most 16,124 of
  // the 131,072 slots are in use, so probes seldom go past the first slot.
  //
  // The slot of a key is found from a hash of the whole string the key
  // stands for, carried along as the match grows. That hash does not wait
  // for the previous lookup, so the lookups of successive bytes overlap
  // instead of queueing behind one another.
  static constexpr uint32_t kSlotBits = 17;
  static constexpr uint32_t kSlotCount = 1u << kSlotBits;
  static constexpr uint32_t kFound = 0x80000000u;
  static constexpr uint32_t kHashFactor = 0x9E3779B1u;
  static constexpr size_t kChunkBytes = 4096;
  static constexpr size_t kOutBytes = 4096;

  static uint32_t StartHash(uint32_t byte) { return (byte + 1) * kHashFactor; }
  static uint32_t ExtendHash(uint32_t hash, uint32_t byte) { return (hash + byte) * kHashFactor; }
  static uint32_t SlotOf(uint32_t hash) { return hash >> (32 - kSlotBits); }
  // The code of `key` with kFound set, or else the free slot where the
  // key belongs, looking from `slot` on. A slot in use in this generation
  // holds a code of this generation, so the key it leads to is current.
  static uint32_t Find(const uint64_t* used, const uint16_t* codeAt, const uint32_t* keyOf, uint32_t slot,
                       uint32_t key);
  void Enter(uint32_t slot, uint32_t key, uint32_t code);
  template <class Source>
  static ByteWindow NextRun(Source& source, uint8_t* chunk);
  // Whether to clear rather than widen where a WidenCode is due: the
  // segment just written took `bits` for `bytes` input bytes.
  static bool ClearIsCheaper(uint64_t bits, uint64_t bytes);
  // Empties the bitmap: word by word where the last generation's entries
  // were (a short generation, as on data that does not compress), or
  // whole.
  void StartGeneration();

  uint16_t maxBits_;
  uint32_t highestCode_;
  std::unique_ptr<uint64_t[]> used_;  // one bit per slot
  std::unique_ptr<uint16_t[]> codeAt_;  // by slot
  std::unique_ptr<uint32_t[]> keyOf_;  // by code
  std::unique_ptr<uint32_t[]> slotOfCode_;  // where each entry of the generation went
  uint32_t entries_ = 0;  // entries in the bitmap
  std::unique_ptr<uint8_t[]> chunk_;  // input gathered from a plain source
  std::unique_ptr<uint8_t[]> out_;  // kOutBytes, and room for the 8-byte stores past them
};

// Joins the pieces of one stream, in order, into whole bytes for a sink.
class LzwPieceJoiner {
 public:
  template <ByteSink Sink>
  void Append(const LzwPiece& piece, Sink& sink);
  // After the last piece: the zero code, cut to whole bytes.
  template <ByteSink Sink>
  void Finish(Sink& sink);

 private:
  static constexpr size_t kShiftBytes = 4096;
  // `count` bits from the top of `top`.
  template <ByteSink Sink>
  void PushBits(uint8_t top, uint32_t count, Sink& sink);

  uint8_t pending_ = 0;  // bits of a byte not complete yet, from bit 7 down
  uint32_t pendingBits_ = 0;
  uint32_t width_ = 9;
};

}  // namespace codec

#include "codec/lzw_producer_impl.h"
