#include "codec/archive_check.h"

#include <array>
#include <string>

#include "codec/archive_member.h"
#include "codec/codec_stream_io.h"

namespace codec {

namespace {

// Far more than a list of any archive a disk holds: a longer file is not
// one of the tool's lists.
constexpr size_t kLongestList = 4u << 20;

// The list's text: 0, the status of a failed read, or
// base::CompressedFileError for a file too long to be a list.
platform::Status ReadList(platform::DosFile& file, std::string& text) {
  std::array<uint8_t, kStreamBlockBytes> block{};
  for (;;) {
    uint16_t got = 0;
    if (platform::Status status = platform::DosRead(file, block.data(), kStreamBlockBytes, got); status != platform::kOk)
      return status;
    if (got == 0) return platform::kOk;
    text.append(reinterpret_cast<const char*>(block.data()), got);
    if (text.size() > kLongestList) return base::CompressedFileError;
  }
}

// Whether the archive is `bytes` long: its last byte is there and no byte
// after it.
bool ArchiveLengthIs(uint32_t bytes) {
  if (bytes > 0 && (SeekArchive(bytes - 1) != platform::kOk || ReadArchiveByte() < 0)) return false;
  if (bytes == 0 && SeekArchive(0) != platform::kOk) return false;
  return ReadArchiveByte() < 0 && StreamIO().InputStatus == platform::kOk;
}

// 0 when every member's name stands at its offset and the length agrees.
platform::Status MatchArchive(const CheckList& list) {
  for (const CheckEntry& entry : list.members) {
    base::Text80 name;
    if (SeekArchive(entry.offset) != platform::kOk) return base::CompressedFileError;
    const bool named = ReadMemberName(ReadArchiveByte, name);
    if (StreamIO().InputStatus != platform::kOk) return StreamIO().InputStatus;
    // The name begins right at the offset: no zero byte is passed over.
    if (!named || name.view() != entry.name || ArchiveOffset() != entry.offset + name.size() + 1)
      return base::CompressedFileError;
  }
  const bool lengthAgrees = ArchiveLengthIs(list.archiveBytes);
  if (StreamIO().InputStatus != platform::kOk) return StreamIO().InputStatus;
  if (!lengthAgrees) return base::CompressedFileError;
  return SeekArchive(0) == platform::kOk ? platform::kOk : base::CompressedFileError;
}

}  // namespace

platform::Status LoadArchiveCheck(std::string_view archivePath, ArchiveCheck& check) {
  check = ArchiveCheck{};
  platform::DosFile file;
  const platform::Status opened = platform::DosOpenRead(CheckListPathFor(archivePath), file);
  if (opened == platform::kFileNotFound || opened == platform::kPathNotFound) return platform::kOk;
  check.found = true;
  if (opened != platform::kOk) return opened;
  std::string text;
  const platform::Status read = ReadList(file, text);
  platform::DosClose(file);
  if (read != platform::kOk) return read;
  if (!ParseCheckList(text, check.list)) return base::CompressedFileError;
  return MatchArchive(check.list);
}

bool OutputMatches(const CheckEntry& entry) {
  return StreamIO().OutputBytes == entry.size && StreamIO().OutputCrc == entry.crc;
}

}  // namespace codec
