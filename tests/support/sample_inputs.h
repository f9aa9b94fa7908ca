// Inputs for the codec's tests and benchmarks: text-like, binary-like,
// random and runs, the same bytes for the same seed on every machine.
#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

namespace sample_inputs {

using Bytes = std::vector<uint8_t>;

inline Bytes Text(size_t size, uint32_t seed = 1) {
  static const char* const kWords[] = {"the ", "install ", "disk ", "file ", "archive ", "of ", "and ",
                                       "directory ", "\r\n", "copy ", "PATH=", "C:\\DOS;", "setup ", "a "};
  std::mt19937 random(seed);
  Bytes out;
  while (out.size() < size) {
    const char* word = kWords[random() % std::size(kWords)];
    for (const char* p = word; *p != 0 && out.size() < size; ++p) out.push_back(static_cast<uint8_t>(*p));
  }
  return out;
}

inline Bytes Random(size_t size, uint32_t seed = 2) {
  std::mt19937 random(seed);
  Bytes out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(random());
  return out;
}

// Runs of one byte, of lengths up to maxRun.
inline Bytes Runs(size_t size, size_t maxRun, uint32_t seed = 3) {
  std::mt19937 random(seed);
  Bytes out;
  while (out.size() < size) {
    const uint8_t value = static_cast<uint8_t>(random() % 4);
    size_t run = 1 + random() % maxRun;
    while (run-- > 0 && out.size() < size) out.push_back(value);
  }
  return out;
}

// Something like an executable: small structured records, zero padding,
// and stretches of noise.
inline Bytes Binary(size_t size, uint32_t seed = 4) {
  std::mt19937 random(seed);
  Bytes out;
  while (out.size() < size) {
    switch (random() % 3) {
      case 0:
        for (int i = 0; i < 64; ++i) out.push_back(static_cast<uint8_t>(i % 16 == 0 ? random() : i));
        break;
      case 1:
        out.insert(out.end(), random() % 200, 0);
        break;
      default:
        for (int i = 0; i < 40; ++i) out.push_back(static_cast<uint8_t>(random() % 32));
        break;
    }
  }
  out.resize(size);
  return out;
}

}  // namespace sample_inputs
