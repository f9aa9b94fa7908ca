#include "codec/codec_stream_io.h"

#include <cstring>

#include "codec/check_list.h"

namespace codec {

using codec_io_detail::gStreamIO;

namespace codec_io_detail {

int16_t RefillInput() {
  gStreamIO.InputBase += static_cast<uint32_t>(gStreamIO.InputCount);
  gStreamIO.InputPosition = 0;
  uint16_t got = 0;
  const platform::Status status =
      platform::DosRead(gStreamIO.ArchiveFile, gStreamIO.InputBuffer.data(), kStreamBlockBytes, got);
  if (status != platform::kOk) gStreamIO.InputStatus = status;
  gStreamIO.InputCount = static_cast<int16_t>(status == platform::kOk ? got : 0);
  if (gStreamIO.InputCount == 0) return -1;
  gStreamIO.InputPosition = 1;
  return gStreamIO.InputBuffer[0];
}

size_t TakeInput(uint8_t* to, size_t count) {
  CodecStreamIOState& io = gStreamIO;
  size_t done = 0;
  for (;;) {
    const size_t held = static_cast<size_t>(io.InputCount - io.InputPosition);
    const size_t n = held < count - done ? held : count - done;
    std::memcpy(to + done, io.InputBuffer.data() + io.InputPosition, n);
    io.InputPosition = static_cast<int16_t>(io.InputPosition + n);
    done += n;
    if (done == count) return done;
    if (count - done < kStreamBlockBytes) {
      // Less than a block to go: the block goes through the buffer.
      const int16_t byte = RefillInput();
      if (byte < 0) return done;
      to[done++] = static_cast<uint8_t>(byte);
      continue;
    }
    io.InputBase += static_cast<uint32_t>(io.InputCount);
    io.InputPosition = 0;
    io.InputCount = 0;
    uint16_t got = 0;
    const platform::Status status = platform::DosRead(io.ArchiveFile, to + done, kStreamBlockBytes, got);
    if (status != platform::kOk) io.InputStatus = status;
    if (status != platform::kOk || got == 0) return done;
    io.InputBase += got;
    done += got;
  }
}

void NoteOutputFailure(platform::Status status) {
  if (status != platform::kOk && gStreamIO.OutputStatus == platform::kOk) gStreamIO.OutputStatus = status;
}

// Nothing is written while DiscardOutput is set: that output is dropped on
// purpose, which is not a failure.
platform::Status WriteBlock(const uint8_t* bytes, uint16_t count) {
  if (gStreamIO.CheckOutput) {
    gStreamIO.OutputBytes += count;
    gStreamIO.OutputCrc = Crc32(gStreamIO.OutputCrc, bytes, count);
  }
  return WriteUncheckedBlock(bytes, count);
}

platform::Status WriteUncheckedBlock(const uint8_t* bytes, uint16_t count) {
  gStreamIO.OutputCount = 0;
  if (gStreamIO.DiscardOutput) return platform::kOk;
  uint16_t written = 0;
  platform::Status status = platform::DosWrite(gStreamIO.OutputFile, bytes, count, written);
  // A write that stores fewer bytes than asked ran out of room.
  if (status == platform::kOk && written != count) status = platform::kDiskWriteError;
  NoteOutputFailure(status);
  return status;
}

}  // namespace codec_io_detail

platform::Status OpenArchive(std::string_view name) {
  CloseArchive();
  gStreamIO.ArchiveName = name;
  gStreamIO.InputPosition = 0;
  gStreamIO.InputCount = 0;
  gStreamIO.InputBase = 0;
  gStreamIO.InputStatus = platform::kOk;
  return platform::DosOpenRead(gStreamIO.ArchiveName.view(), gStreamIO.ArchiveFile);
}

uint32_t ArchiveOffset() { return gStreamIO.InputBase + static_cast<uint32_t>(gStreamIO.InputPosition); }

platform::Status ReopenArchiveAt(uint32_t offset) {
  const base::Text80 name = gStreamIO.ArchiveName;
  if (platform::Status status = OpenArchive(name.view()); status != platform::kOk) return status;
  // Whole blocks are passed over as the reader would take them, so that the
  // buffer afterwards stands exactly as it did at that offset.
  while (gStreamIO.InputBase + static_cast<uint32_t>(gStreamIO.InputCount) <= offset) {
    if (codec_io_detail::RefillInput() < 0) return platform::kOk;
  }
  gStreamIO.InputPosition = static_cast<int16_t>(offset - gStreamIO.InputBase);
  return platform::kOk;
}

platform::Status SeekArchive(uint32_t offset) {
  gStreamIO.InputBase = offset;
  gStreamIO.InputPosition = 0;
  gStreamIO.InputCount = 0;
  return platform::DosSeekRead(gStreamIO.ArchiveFile, offset);
}

void CloseArchive() {
  if (gStreamIO.ArchiveFile.IsOpen()) platform::DosClose(gStreamIO.ArchiveFile);
}

platform::Status OpenOutputFile(bool checkExisting, std::string_view name) {
  if (gStreamIO.OutputFile.IsOpen()) platform::DosClose(gStreamIO.OutputFile);
  gStreamIO.OutputName = name;
  gStreamIO.OutputCount = 0;
  gStreamIO.OutputStatus = platform::kOk;
  if (checkExisting && platform::DosFileExists(gStreamIO.OutputName.view())) return base::FileExists;
  return platform::DosCreate(gStreamIO.OutputName.view(), gStreamIO.OutputFile);
}

void CloseOutputFile() {
  if (gStreamIO.OutputCount > 0) codec_io_detail::WriteOutputBlock(static_cast<uint16_t>(gStreamIO.OutputCount));
  gStreamIO.OutputCount = 0;
  // The host may hold written blocks back until the close, so a full disk
  // can show only here; it is kept with the block writes' failures.
  if (gStreamIO.OutputFile.IsOpen()) codec_io_detail::NoteOutputFailure(platform::DosClose(gStreamIO.OutputFile));
}

void* HeapGetBlock(uint16_t sizeBytes) { return platform::HeapGetMem(sizeBytes); }

int16_t HeapFreeBlock(void* block, uint16_t sizeBytes) {
  platform::HeapFreeMem(block, sizeBytes);
  return 0;
}

}  // namespace codec
