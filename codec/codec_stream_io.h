// CodecStreamIO: the archive being read and the output file being written
// during one extraction, each through a 2,048-byte buffer, with the byte
// source and byte sink that LzwDecode takes, and the heap hooks for its
// tables.
//
// ReadArchiveByte and WriteOutputByte are function objects: called as
// functions they behave as the plain byte source and sink, and handed to
// LzwDecode they also lend the decoder their buffers, so that strings move
// in runs. Either way the disk sees the same 2,048-byte blocks.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/counted_string.h"
#include "base/status_codes.h"
#include "codec/byte_io.h"
#include "codec/crc32.h"
#include "platform/platform.h"

namespace codec {

constexpr size_t kStreamBlockBytes = 2048;

struct CodecStreamIOState {
  base::Text80 ArchiveName;
  platform::DosFile ArchiveFile;
  std::array<uint8_t, kStreamBlockBytes> InputBuffer{};
  int16_t InputPosition = 0;
  int16_t InputCount = 0;
  // Archive bytes that came before the input buffer's first byte.
  uint32_t InputBase = 0;
  // The last failed read since OpenArchive (0 when none): what tells a read
  // error from the end of the archive, which both read as -1.
  platform::Status InputStatus = 0;

  base::Text80 OutputName;
  platform::DosFile OutputFile;
  std::array<uint8_t, kStreamBlockBytes> OutputBuffer{};
  int16_t OutputCount = 0;
  // Set by the extraction while the current output is to be dropped.
  bool DiscardOutput = false;
  // The first failed block write or close since OpenOutputFile (0 when none).
  platform::Status OutputStatus = 0;
  // While CheckOutput is set, every block of the output (written or
  // dropped) adds to OutputBytes and OutputCrc, for an archive's check list;
  // the extraction zeroes both before each member.
  bool CheckOutput = false;
  uint64_t OutputBytes = 0;
  uint32_t OutputCrc = 0;
};

namespace codec_io_detail {
inline CodecStreamIOState gStreamIO;
int16_t RefillInput();
size_t TakeInput(uint8_t* to, size_t count);
// Writes `count` bytes from `bytes` as one block (unless DiscardOutput) and
// empties the output buffer; WriteBlock also adds them to the check, where
// WriteUncheckedBlock leaves that to its caller.
platform::Status WriteBlock(const uint8_t* bytes, uint16_t count);
platform::Status WriteUncheckedBlock(const uint8_t* bytes, uint16_t count);
inline platform::Status WriteOutputBlock(uint16_t count) { return WriteBlock(gStreamIO.OutputBuffer.data(), count); }
}  // namespace codec_io_detail

inline CodecStreamIOState& StreamIO() { return codec_io_detail::gStreamIO; }

// The open's result unchanged; a failed open leaves the archive closed.
platform::Status OpenArchive(std::string_view name);
void CloseArchive();
// The offset in the archive of the byte ReadArchiveByte gives next.
uint32_t ArchiveOffset();
// Opens the archive of the last OpenArchive again and passes over its first
// `offset` bytes, so that an extraction can read one member again. The open's
// result; an archive shorter than `offset` reads as ended.
platform::Status ReopenArchiveAt(uint32_t offset);
// Moves the archive to `offset` (for a look at a member's name); the
// input buffer starts afresh there.
platform::Status SeekArchive(uint32_t offset);
// 0, base::FileExists (the file is there and checkExisting is set: nothing is
// opened), or the result of creating the file.
platform::Status OpenOutputFile(bool checkExisting, std::string_view name);
// Writes what is waiting (unless DiscardOutput) and closes; reports nothing.
void CloseOutputFile();

// The program heap: never nullptr (an exhausted heap is run-time error 203).
void* HeapGetBlock(uint16_t sizeBytes);
int16_t HeapFreeBlock(void* block, uint16_t sizeBytes);

struct ArchiveByteSource {
  // The next archive byte, or -1 at the end or on a read error.
  int16_t operator()() const {
    CodecStreamIOState& io = StreamIO();
    if (io.InputPosition == io.InputCount) return codec_io_detail::RefillInput();
    return io.InputBuffer[static_cast<size_t>(io.InputPosition++)];
  }
  ByteWindow Window() const {
    CodecStreamIOState& io = StreamIO();
    return {io.InputBuffer.data() + io.InputPosition, static_cast<size_t>(io.InputCount - io.InputPosition)};
  }
  void Consume(size_t count) const {
    StreamIO().InputPosition = static_cast<int16_t>(StreamIO().InputPosition + count);
  }
  // The next `count` bytes into `to`, whole blocks read there without
  // passing the input buffer (the disk sees the same blocks): the bytes
  // taken, fewer at the end of the archive or a failed read.
  size_t TakeRun(uint8_t* to, size_t count) const { return codec_io_detail::TakeInput(to, count); }
};

struct OutputByteSink {
  // 0, or the result of the block write that this byte set off.
  platform::Status operator()(uint8_t b) const {
    CodecStreamIOState& io = StreamIO();
    io.OutputBuffer[static_cast<size_t>(io.OutputCount++)] = b;
    if (io.OutputCount < static_cast<int16_t>(kStreamBlockBytes)) return 0;
    return codec_io_detail::WriteOutputBlock(kStreamBlockBytes);
  }
  void WriteString(const uint8_t* bytes, size_t count) const {
    while (count > 0) {
      // A whole block that would fill an empty buffer is written from
      // where it stands.
      if (StreamIO().OutputCount == 0 && count >= kStreamBlockBytes) {
        codec_io_detail::WriteBlock(bytes, kStreamBlockBytes);
        bytes += kStreamBlockBytes;
        count -= kStreamBlockBytes;
        continue;
      }
      ByteSpace space = Space();
      const size_t n = count < space.count ? count : space.count;
      std::copy_n(bytes, n, space.bytes);
      Commit(n);
      bytes += n;
      count -= n;
    }
  }
  // `count` bytes whose CRC-32 is `crc` (worked out elsewhere, beside the
  // decoding), written as WriteString writes them; where they go out as
  // whole blocks the check takes that CRC instead of working it out again.
  void WriteCheckedString(const uint8_t* bytes, size_t count, uint32_t crc) const {
    CodecStreamIOState& io = StreamIO();
    if (!io.CheckOutput || io.OutputCount != 0 || count % kStreamBlockBytes != 0) {
      WriteString(bytes, count);
      return;
    }
    for (size_t done = 0; done < count; done += kStreamBlockBytes)
      codec_io_detail::WriteUncheckedBlock(bytes + done, kStreamBlockBytes);
    io.OutputBytes += count;
    io.OutputCrc = Crc32Combine(io.OutputCrc, crc, count);
  }
  ByteSpace Space() const {
    CodecStreamIOState& io = StreamIO();
    return {io.OutputBuffer.data() + io.OutputCount, kStreamBlockBytes - static_cast<size_t>(io.OutputCount)};
  }
  void Commit(size_t count) const {
    CodecStreamIOState& io = StreamIO();
    io.OutputCount = static_cast<int16_t>(io.OutputCount + count);
    if (io.OutputCount == static_cast<int16_t>(kStreamBlockBytes)) codec_io_detail::WriteOutputBlock(kStreamBlockBytes);
  }
};

inline constexpr ArchiveByteSource ReadArchiveByte{};
inline constexpr OutputByteSink WriteOutputByte{};

}  // namespace codec
