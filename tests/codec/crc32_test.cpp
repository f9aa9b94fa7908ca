// The check lists' CRC-32: the folding path gives zlib's value for every
// length, alignment and starting CRC, whole or split anywhere, and the
// usual check value.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "codec/crc32.h"

namespace {

std::vector<uint8_t> NoiseBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

TEST(Crc32, GivesTheCheckValueWholeAndInTwo) {
  constexpr std::string_view kCheck = "123456789";
  const auto* bytes = reinterpret_cast<const uint8_t*>(kCheck.data());
  EXPECT_EQ(codec::Crc32(0, bytes, kCheck.size()), 0xCBF43926u);
  EXPECT_EQ(codec::Crc32(codec::Crc32(0, bytes, 4), bytes + 4, 5), 0xCBF43926u);
  EXPECT_EQ(codec::Crc32(0, bytes, 0), 0u);
}

// Lengths around the folding's edges (64 bytes, a lane of 16, the 4-lane
// step) and long runs, at every alignment of the first byte, from a zero
// and a running CRC.
TEST(Crc32, AgreesWithZlibAtEveryLengthAndAlignment) {
  const std::vector<uint8_t> noise = NoiseBytes(70000, 23);
  const size_t lengths[] = {0, 1, 15, 16, 17, 63, 64, 65, 79, 80, 127, 128, 129, 191, 255, 256, 2048, 2049, 4095, 65536};
  for (size_t length : lengths) {
    for (size_t align = 0; align < 16; ++align) {
      for (uint32_t start : {0u, 0xFFFFFFFFu, 0x1234ABCDu}) {
        SCOPED_TRACE(testing::Message() << "length " << length << ", alignment " << align << ", start " << start);
        EXPECT_EQ(codec::Crc32(start, noise.data() + align, length), codec::Crc32Plain(start, noise.data() + align, length));
      }
    }
  }
}

TEST(Crc32, SplitAnywhereGivesTheWholeRunsValue) {
  const std::vector<uint8_t> noise = NoiseBytes(5000, 7);
  const uint32_t whole = codec::Crc32Plain(0, noise.data(), noise.size());
  for (size_t cut = 0; cut <= noise.size(); cut += 37) {
    SCOPED_TRACE(testing::Message() << "cut at " << cut);
    const uint32_t first = codec::Crc32(0, noise.data(), cut);
    EXPECT_EQ(codec::Crc32(first, noise.data() + cut, noise.size() - cut), whole);
  }
}

// Runs of one byte value, zeros above all, are where a wrong constant of
// the reduction would still show.
TEST(Crc32, AgreesWithZlibOnRunsOfOneByte) {
  for (uint8_t value : {0x00, 0xFF, 0x80, 0x01}) {
    const std::vector<uint8_t> run(3000, value);
    SCOPED_TRACE(testing::Message() << "byte " << int(value));
    EXPECT_EQ(codec::Crc32(0, run.data(), run.size()), codec::Crc32Plain(0, run.data(), run.size()));
  }
}

}  // namespace
