// The clean-ups that the file actions apply to the texts that name files
// (the DOS split of a path is base/dos_path_split.h).
#pragma once

#include <string>
#include <string_view>

namespace actions {

// Every "\\" replaced by one backslash, repeatedly, until none is left.
std::string CollapseBackslashes(std::string_view path);
// Every blank removed, wherever it stands.
std::string StripBlanks(std::string_view text);

}  // namespace actions
