// ExtractArchive: unpacks one archive (members of a stored name and an LZW
// stream, up to the end of the file) into one destination directory,
// showing each member's name in the status field, asking before an existing
// file is replaced and logging each file written.
//
// A member whose stream is damaged is reported with "Compressed file
// error" and its partial file removed; a member whose writing fails (a full
// disk above all) is reported with the dialog for the failure's code and
// its partial file removed, and on retry that member alone is written again.
// No file is left behind that claims to be a member it is not.
//
// With a check list beside the archive (DISK1.ARC: DISK1.SUM, see
// codec/check_list.h) each member's size and CRC are taken from its bytes
// as they are written, and a member that differs is a damaged member; a
// list that is damaged or not the archive's is refused before anything is
// written. Without a list nothing of this happens. A read of the archive
// that fails is not its end: the dialog for its code, and on retry the
// archive is read again from the member it stood in.
#pragma once

#include <string_view>

#include "actions/outcome.h"
#include "actions/status_field.h"
#include "platform/platform.h"

namespace actions {

struct ExtractResult {
  // 0 when the archive was read to its end (an empty archive and one that
  // ends inside a name included); otherwise the status of opening the
  // archive, of a failed read while its check list is held against it, 223
  // (compressed file error) for a list that is damaged or not the archive's,
  // or 224 (out of memory) when the decoder cannot start, for the caller's
  // dialog.
  platform::Status status = platform::kOk;
  // The user chose to quit in one of the member dialogs; the archive is
  // closed and the decoder's tables are given back.
  bool quit = false;
};

// Both paths as the script gives them (upper case, blanks stripped);
// doubled backslashes are collapsed and the destination is made to end in
// one. Every member lands directly in the destination directory.
ExtractResult ExtractArchive(std::string_view archivePath, std::string_view destinationDirectory,
                             const StatusField& field);

}  // namespace actions
