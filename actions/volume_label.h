// The source-disk check: the volume label of the drive a source path names
// against the label the script expects.
#pragma once

#include <string>
#include <string_view>

namespace actions {

enum class LabelCheck : uint8_t {
  Matches,   // the disk carries the expected label
  TryAgain,  // it does not, and the user asked to try again (another disk may be in)
  Quit,      // it does not, and the user chose to quit
};

// `source` names the drive ("X:\..." anywhere in it; otherwise the current
// drive). Blanks of the disk's label are removed before the comparison;
// `expected` is already upper case and blank-free. A mismatch shows "Disk
// label does not match:" with the expected label.
LabelCheck CheckVolumeLabel(std::string_view source, std::string_view expected);

// The label of the drive whose root is `driveRoot` ("C:\"), at most 12
// characters, empty when it has none. An 8.3 form with its "." after the
// eighth character is joined again (INSTALLD.ISK gives INSTALLDISK).
std::string ReadVolumeLabel(std::string_view driveRoot);

}  // namespace actions
