/*
 * Counts an archive by reading it whole into memory and decoding every member into a sink that
 * keeps only a byte count, so the totals rest on real decoding. LzwInit and LzwRelease bracket the
 * loop; a return added between them would skip the release.
 */
#include "tools/mkinst/archive_total.h"

#include <cstdlib>

#include "base/counted_string.h"
#include "codec/byte_io.h"
#include "codec/archive_member.h"
#include "codec/lzw_codec.h"
#include "tools/mkinst/file_io.h"

namespace mkinst {
namespace {

void* HostAllocate(uint16_t sizeBytes) { return std::malloc(sizeBytes); }
int16_t HostRelease(void* block, uint16_t) {
  std::free(block);
  return 0;
}

}  // namespace

std::string CountArchive(const std::string& path, ArchiveTotal& total) {
  total = {};
  std::string archive;
  if (std::string error = ReadWholeFile(path, archive); !error.empty()) return error;
  if (codec::LzwInit(14, HostAllocate) != codec::kLzwReady) return path + ": out of memory";
  codec::SpanByteSource source({reinterpret_cast<const uint8_t*>(archive.data()), archive.size()});
  base::Text80 name;
  bool whole = true;
  while (whole && codec::ReadMemberName(source, name)) {
    codec::CountingByteSink counter;
    // The counts are added before the result is looked at, so after a failure the total includes
    // the broken member and must not be used.
    whole = codec::LzwDecode(source, counter) == codec::kLzwStreamComplete;
    total.bytes += counter.Count();
    ++total.members;
  }
  codec::LzwRelease(HostRelease);
  // An empty file is an archive of no members; a file that ends inside a
  // name, or a stream that does not decode, is none.
  if (!whole || !name.view().empty()) return path + ": is not an archive (or is damaged)";
  return {};
}

std::string GroupedDigits(uint64_t value) {
  std::string digits = std::to_string(value);
  // Working from the right keeps the remaining positions valid: 2662482 gets commas at 4 and then
  // at 1. A three-digit value gets none.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string FormatArchiveTotal(const ArchiveTotal& total) {
  return std::to_string(total.members) + (total.members == 1 ? " file, " : " files, ") + GroupedDigits(total.bytes) +
         " bytes";
}

}  // namespace mkinst
