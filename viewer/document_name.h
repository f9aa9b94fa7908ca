// The document's name as DOS takes it apart (base/dos_path_split.h): the
// viewer opens the name put together again from its three parts, and names
// the file to the user by base name and extension.
#pragma once

#include <string_view>

#include "base/dos_path_split.h"

namespace viewer {

using DosName = base::DosPathParts;

inline DosName SplitDosName(std::string_view name) { return base::SplitDosPath(name); }

}  // namespace viewer
