// The path handling that the file actions share: the DOS split of a path
// and the clean-ups applied to the texts that name files.
#pragma once

#include <string>
#include <string_view>

#include "base/dos_path_split.h"

namespace actions {


// Every "\\" replaced by one backslash, repeatedly, until none is left.
std::string CollapseBackslashes(std::string_view path);
// Every blank removed, wherever it stands.
std::string StripBlanks(std::string_view text);

// The DOS split of a path (base/dos_path_split.h).
using base::DosPathParts;
using base::SplitDosPath;

}  // namespace actions
