#include "format/image.h"

#include <algorithm>

namespace format::image {

std::string DecodeHeader(const Bytes& image) {
  size_t length = std::min<size_t>(image[kHeaderOffset], kHeaderChars);
  std::string text(length, ' ');
  for (size_t i = 0; i < length; ++i)
    text[i] = static_cast<char>(static_cast<uint8_t>(image[kHeaderOffset + 1 + i] - kHeaderOffsetAmount));
  return text;
}

std::string_view VisibleText(const Bytes& image, size_t line) {
  const uint8_t* stored = image.data() + kTextOffset + line * kTextLineBytes;
  const uint8_t* chars = stored + 1;
  // A counted string: its length byte (80 in a built image) says how many of
  // the characters count.
  size_t length = std::min<size_t>(stored[0], kTextChars);
  while (length > 0 && chars[length - 1] == kTextFill) --length;
  return {reinterpret_cast<const char*>(chars), length};
}

}  // namespace format::image
