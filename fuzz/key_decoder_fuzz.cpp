// Any bytes as what a terminal sends: the key decoder must turn every one
// of them into DOS key codes or drop it, never hold more than a sequence's
// worth, and leave nothing pending after a flush. Fed whole or byte by byte,
// with the flush at the end, it gives the same keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decode.h"

namespace {

std::vector<uint8_t> Drain(platform::KeyDecoder& decoder) {
  std::vector<uint8_t> keys;
  while (decoder.HasOutput()) keys.push_back(decoder.Pop());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  platform::KeyDecoder whole;
  whole.AddSequence("\x1b[1;5A", platform::ScanKey(72));  // as a terminfo entry may add
  whole.Feed(bytes);
  whole.Flush();
  if (whole.Pending()) std::abort();
  std::vector<uint8_t> wholeKeys = Drain(whole);

  platform::KeyDecoder single;
  single.AddSequence("\x1b[1;5A", platform::ScanKey(72));
  std::vector<uint8_t> singleKeys;
  for (char c : bytes) {
    single.Feed(std::string_view(&c, 1));
    for (uint8_t k : Drain(single)) singleKeys.push_back(k);
  }
  single.Flush();
  if (single.Pending()) std::abort();
  for (uint8_t k : Drain(single)) singleKeys.push_back(k);

  if (wholeKeys != singleKeys) std::abort();
  // A byte never gives more than the two codes of an extended key.
  if (wholeKeys.size() > 2 * size) std::abort();
  return 0;
}
