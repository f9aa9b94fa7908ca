// Crc32: the CRC-32 of the archives' check lists, the one of zlib, gzip and
// PNG (polynomial EDB88320, start and end inverted; "123456789" gives
// CBF43926).
//
// An extraction takes it over every byte it writes, so it is computed by
// carry-less multiplication (folding sixteen bytes at a time) on a
// processor that has it, and by zlib otherwise; both give the same value
// for any bytes, split anywhere.
#pragma once

#include <cstddef>
#include <cstdint>

namespace codec {

// The CRC-32 of `count` more bytes after `crc` (0 to start with).
uint32_t Crc32(uint32_t crc, const uint8_t* bytes, size_t count);

// The CRC-32 of bytes A then B, from that of A, that of B and B's length.
uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, uint64_t lengthB);

// The same by zlib alone, whatever the processor: what Crc32 is held to.
uint32_t Crc32Plain(uint32_t crc, const uint8_t* bytes, size_t count);

}  // namespace codec
