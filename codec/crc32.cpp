#include "codec/crc32.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace codec {

namespace {

#if defined(__x86_64__)

// The folding constants of the reflected polynomial: x^(4*128+32) and
// x^(4*128-32) mod P for four lanes, x^(128+32) and x^(128-32) for one,
// x^64 for the last 64 bits, then P and its Barrett quotient.
alignas(16) constexpr uint64_t kFoldFour[2] = {0x0154442bd4, 0x01c6e41596};
alignas(16) constexpr uint64_t kFoldOne[2] = {0x01751997d0, 0x00ccaa009e};
alignas(16) constexpr uint64_t kFold64[2] = {0x0163cd6124, 0};
alignas(16) constexpr uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};

// One 128-bit lane moved 128 * k bits on and added to `next`.
[[gnu::target("pclmul,sse4.1")]] inline __m128i Fold(__m128i lane, __m128i constants, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

// The CRC register (not inverted) after `count` bytes, count a multiple of
// sixteen and at least 64.
[[gnu::target("pclmul,sse4.1")]] uint32_t FoldBlocks(uint32_t crc, const uint8_t* bytes, size_t count) {
  auto load = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  __m128i x1 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = load(bytes + 16);
  __m128i x3 = load(bytes + 32);
  __m128i x4 = load(bytes + 48);
  bytes += 64;
  count -= 64;
  __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFoldFour));
  for (; count >= 64; bytes += 64, count -= 64) {
    x1 = Fold(x1, k, load(bytes));
    x2 = Fold(x2, k, load(bytes + 16));
    x3 = Fold(x3, k, load(bytes + 32));
    x4 = Fold(x4, k, load(bytes + 48));
  }
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFoldOne));
  x1 = Fold(x1, k, x2);
  x1 = Fold(x1, k, x3);
  x1 = Fold(x1, k, x4);
  for (; count >= 16; bytes += 16, count -= 16) x1 = Fold(x1, k, load(bytes));

  // 128 bits to 64, then Barrett's reduction to 32.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k, 0x10), _mm_srli_si128(x1, 8));
  k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold64));
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), _mm_srli_si128(x1, 4));
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(kBarrett));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), k, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

bool CanFold() {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return can;
}

#endif

// Below this the folding's set-up costs more than the table does.
constexpr size_t kFoldFrom = 64;

}  // namespace

uint32_t Crc32Plain(uint32_t crc, const uint8_t* bytes, size_t count) {
  // zlib takes its lengths as unsigned int: long runs go in pieces.
  constexpr size_t kPiece = 1u << 30;
  while (count > 0) {
    const size_t n = count < kPiece ? count : kPiece;
    crc = static_cast<uint32_t>(::crc32(crc, bytes, static_cast<uInt>(n)));
    bytes += n;
    count -= n;
  }
  return crc;
}

uint32_t Crc32(uint32_t crc, const uint8_t* bytes, size_t count) {
#if defined(__x86_64__)
  if (count >= kFoldFrom && CanFold()) {
    const size_t folded = count & ~static_cast<size_t>(15);
    crc = ~FoldBlocks(~crc, bytes, folded);
    bytes += folded;
    count -= folded;
  }
#endif
  return Crc32Plain(crc, bytes, count);
}

uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, uint64_t lengthB) {
  return static_cast<uint32_t>(crc32_combine64(crcA, crcB, static_cast<z_off64_t>(lengthB)));
}

}  // namespace codec
