// The check list beside the archive being read: found the DOS way (same
// directory and base name, extension SUM, as DOS finds any name), read, and
// held against the open archive before anything of it is extracted.
#pragma once

#include <string_view>

#include "codec/check_list.h"
#include "platform/platform.h"

namespace codec {

struct ArchiveCheck {
  bool found = false;  // a list stands beside the archive; `list` holds it
  CheckList list;
};

// Looks for the list of the archive opened by OpenArchive (`archivePath`)
// and, when there is one, checks that it is sound and that it is the
// archive's: the archive's length, and each member's stored name at the
// member's offset. 0 when there is no list or a matching one (the archive
// then stands at its start again); base::CompressedFileError for a damaged
// list or one of another archive; otherwise the status of the open or read
// of the list or the archive that failed, for the dialog that offers to try
// the whole again.
platform::Status LoadArchiveCheck(std::string_view archivePath, ArchiveCheck& check);

// True when the member just decoded (CheckOutput set, counted from zero)
// gave what `entry` says.
bool OutputMatches(const CheckEntry& entry);

}  // namespace codec
