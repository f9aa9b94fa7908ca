// The plain-function form of LzwDecode, in a file of its own so that a
// program that does not call it does not carry a copy of the decoding loop
// for it.
#include "codec/lzw_codec.h"

namespace codec {

int16_t LzwDecode(int16_t (*readByte)(), void (*writeByte)(uint8_t)) {
  if (!lzw_detail::gLzw.Initialised) return kLzwNotInitialised;
  return lzw_detail::DecodeStream(lzw_detail::CodecArea(), readByte, writeByte);
}

}  // namespace codec
