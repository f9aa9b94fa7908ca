// LzwCodec: the decoder of the system's LZW stream format, one stream per
// LzwDecode call, from a byte source into a byte sink (codec/byte_io.h).
//
// There is one codec in the program. LzwInit takes its three work tables
// from the caller's allocate hook, LzwRelease gives them back through the
// release hook; LzwDecode allocates nothing and never writes outside those
// tables and its own fixed output history, whatever the stream holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codec/byte_io.h"

namespace codec {

// Codes of the stream format.
constexpr uint16_t kEndCode = 256;
constexpr uint16_t kWidenCode = 257;
constexpr uint16_t kClearCode = 258;
constexpr uint16_t kFirstFreeCode = 259;
constexpr uint16_t kStartWidth = 9;

// Longest string a code may stand for. A code equal to the next free code
// stands for the previous code's string and one more byte, so it may reach
// one byte further.
constexpr uint16_t kMaxStringBytes = 4001;

// Statuses of LzwInit / LzwDecode / LzwRelease.
constexpr int16_t kLzwReady = 0;
constexpr int16_t kLzwStreamComplete = 1;
constexpr int16_t kLzwAllocationFailed = -2;
constexpr int16_t kLzwNotInitialised = -4;
constexpr int16_t kLzwUnsupportedWidth = -5;
// Damaged streams. The decoder stops at the first fault; what it wrote
// before the faulty code stays written.
constexpr int16_t kLzwStringTooLong = -1;     // a code's string is longer than kMaxStringBytes allows
constexpr int16_t kLzwSourceEnded = -3;       // the source ended before EndCode
constexpr int16_t kLzwBadFirstCode = -6;      // a generation opened with a control or dictionary code
constexpr int16_t kLzwCodeTooHigh = -7;       // a code above the next free code
constexpr int16_t kLzwTableOutgrown = -8;     // no ClearCode before the table was full
constexpr int16_t kLzwWidthTooLarge = -9;     // widened past 16 bits
constexpr int16_t kLzwPieceMismatch = -10;    // a piece did not end where its check list says (codec/lzw_pieces.h)
// A piece's decoding reached the clear code where the next piece begins.
constexpr int16_t kLzwPieceEnded = 2;
// A pieced stream decoded whole, but more than padding follows it in its
// room (codec/lzw_pieces.h).
constexpr int16_t kLzwRoomNotPadding = 3;
// A piece decoder's area was full before the piece ended.
constexpr int16_t kLzwAreaFull = 4;

// The codec's heap hooks: allocate returns nullptr when it cannot serve.
using LzwAllocate = void* (*)(uint16_t sizeBytes);
using LzwReleaseBlock = int16_t (*)(void* block, uint16_t sizeBytes);

// Table sizes (entries) for maxBits 12, 13, 14.
constexpr uint16_t kLzwTableSizes[3] = {5021, 9029, 18041};

// 0 ready, -5 maxBits not 12..14 (nothing allocated), -2 a table could not
// be had. Blocks, in this order: slot table (2 x size), prefix table
// (2 x size), suffix table (size).
int16_t LzwInit(uint16_t maxBits, LzwAllocate allocate);
// Calls release for the slot, prefix and suffix tables in that order, with
// the sizes they were allocated with. Always 0.
int16_t LzwRelease(LzwReleaseBlock release);

// Decodes one stream: 1 when EndCode was read, -4 when the codec is not
// ready (nothing read), or a damaged-stream status. Reads the source no
// further than the byte that holds EndCode's last bit.
template <ByteSource Source, ByteSink Sink>
int16_t LzwDecode(Source&& readByte, Sink&& writeByte);

// The plain-function form.
int16_t LzwDecode(int16_t (*readByte)(), void (*writeByte)(uint8_t));

}  // namespace codec

#include "codec/lzw_decoder.h"
