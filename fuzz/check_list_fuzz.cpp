// Any bytes as a check list: the reader either refuses them or gives a list
// that keeps its own rules (offsets rising from 0 inside the archive,
// piece starts above 0 and rising inside their member), and
// writing that list out gives exactly the bytes read, since the form has
// one spelling for every list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "codec/check_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  codec::CheckList list;
  if (!codec::ParseCheckList(text, list)) return 0;
  for (size_t i = 0; i < list.members.size(); ++i) {
    const codec::CheckEntry& entry = list.members[i];
    if (entry.name.empty() || entry.offset >= list.archiveBytes) std::abort();
    if (i == 0 ? entry.offset != 0 : entry.offset <= list.members[i - 1].offset) std::abort();
    if (entry.name.find('\0') != std::string::npos) std::abort();
    const uint64_t end = i + 1 < list.members.size() ? list.members[i + 1].offset : list.archiveBytes;
    for (size_t k = 0; k < entry.pieces.size(); ++k) {
      if (entry.pieces[k] <= (k == 0 ? 0 : entry.pieces[k - 1])) std::abort();
      if (end <= entry.offset + entry.name.size() + 1) std::abort();
      if (entry.pieces[k] >= 8 * (end - entry.offset - entry.name.size() - 1)) std::abort();
    }
  }
  if (codec::FormatCheckList(list) != text) std::abort();
  codec::CheckList again;
  if (!codec::ParseCheckList(codec::FormatCheckList(list), again)) std::abort();
  return 0;
}
