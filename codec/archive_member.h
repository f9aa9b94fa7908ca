// Archive members: how they are laid out and named, shared by the engine's
// extraction and the authoring tool.
//
// An archive is members one after another up to the end of the file, with
// no header, count or sizes. A member is its stored name (bytes 01..FF), a
// 00 byte, and its LZW stream; the producer's stream may be followed by one
// 00 byte. A reader passes over up to two zero bytes where a name begins.
#pragma once

#include <cstdint>
#include <string_view>

#include "codec/byte_io.h"
#include "codec/lzw_producer.h"
#include "base/counted_string.h"

namespace codec {

// Reads the name in front of the next member: the run of non-zero bytes up
// to the next 00, after passing over one or two zero bytes. Only the first
// 80 bytes of a name are kept. False when the archive ends first (a name
// cut off by the end is dropped).
template <ByteSource Source>
bool ReadMemberName(Source&& readByte, base::Text80& name) {
  name.Clear();
  int c = readByte();
  if (c == 0) c = readByte();
  do {
    if (c < 0) return false;
    if (c != 0) name.Append(static_cast<char>(c));
    c = readByte();
  } while (c != 0);
  return true;
}

// The file a stored name extracts to: the directory part (up to the last
// "\", "/" or ":") dropped, the base name before the first "." cut to 8
// characters, the extension from that "." cut to 4 characters. Empty when
// nothing names a file (no base name), so that a member never lands
// outside its destination directory.
base::Text12 MemberFileName(std::string_view storedName);

// Writes one member: the name, its terminator and the stream of everything
// `readByte` gives.
template <ByteSource Source, ByteSink Sink>
void WriteArchiveMember(LzwProducer& producer, std::string_view name, Source&& readByte, Sink&& writeByte) {
  for (char ch : name) writeByte(static_cast<uint8_t>(ch));
  writeByte(uint8_t{0});
  producer.Encode(readByte, writeByte);
}

}  // namespace codec
