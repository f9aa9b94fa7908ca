// The codec's program-wide state. Internal to codec/: callers use the
// operations of codec/lzw_codec.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace codec {

namespace lzw_detail {

// The most entries a table has (the 14-bit one).
constexpr size_t kMaxTableEntries = 18041;

// The decoder's output history, host memory outside the program heap: the
// bytes last decoded, from which a code's string is copied whole. Its
// first kAlphabetBytes hold the 256 byte values, the strings of the
// literal codes. Output runs from kHistoryStart; once it passes
// kHistoryStart + kHistoryBytes it is handed to the sink and the last
// kHistoryKeptBytes move back to kHistoryStart. Above the limit there is
// room for the longest string (4,002 bytes) and the 16-byte copies'
// over-run past a string's end.
constexpr size_t kAlphabetBytes = 256;
constexpr size_t kHistoryStart = 512;
constexpr size_t kHistoryBytes = 1024 * 1024;
constexpr size_t kHistoryKeptBytes = 256 * 1024;
constexpr size_t kStringRoom = 4096 + 64;

struct LzwState {
  uint16_t TableSize = 0;
  bool Initialised = false;
  // The three work tables, from the program heap. While decoding they hold
  // each code's string as the classic chain: its length (slot table), the
  // code of the string without its last byte (prefix table) and that last
  // byte (suffix table).
  uint16_t* SlotTable = nullptr;
  uint16_t* PrefixTable = nullptr;
  uint8_t* SuffixTable = nullptr;
  // Where each code's string last stood in the history, counted from the
  // history's first byte; -1 once those bytes have left it.
  alignas(64) std::array<int32_t, kMaxTableEntries> Offsets{};
  alignas(64) std::array<uint8_t, kHistoryStart + kHistoryBytes + kStringRoom> History{};
};

inline LzwState gLzw;

// What one decoding works in: the chain tables, the offsets and the
// history with its size (output runs from kHistoryStart up to
// kHistoryStart + historyBytes before it is handed on). The single codec's
// area is gLzw's; a piece decoder has one of its own.
struct DecodeArea {
  uint16_t* lengths = nullptr;
  uint16_t* link = nullptr;
  uint8_t* suffix = nullptr;
  int32_t* offsets = nullptr;
  uint8_t* history = nullptr;
  size_t historyBytes = 0;
  uint32_t tableSize = 0;
  // The decoding ends, with kLzwAreaFull, where the history would have to
  // be handed on to make room (a piece decoder's area holds one piece).
  bool stopWhenFull = false;
};

inline DecodeArea CodecArea() {
  return {gLzw.SlotTable, gLzw.PrefixTable, gLzw.SuffixTable, gLzw.Offsets.data(), gLzw.History.data(),
          kHistoryBytes, gLzw.TableSize, false};
}

// The literal codes' strings and the control codes' marks, in an area
// whose tables are in place.
void PrepareLiteralEntries(const DecodeArea& area);

// Where a piece of a stream ends: the bit of `bytes` right behind the clear
// code that closes it.
struct PieceStop {
  const uint8_t* bytes = nullptr;
  int64_t position = 0;
};

}  // namespace lzw_detail

}  // namespace codec
