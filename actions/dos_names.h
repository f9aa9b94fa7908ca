// The path handling that the file actions share: the DOS split of a path
// into directory part, base name and extension, and the clean-ups applied
// to the texts that name files.
#pragma once

#include <string>
#include <string_view>

#include "base/counted_string.h"

namespace actions {


// Every "\\" replaced by one backslash, repeatedly, until none is left.
std::string CollapseBackslashes(std::string_view path);
// Every blank removed, wherever it stands.
std::string StripBlanks(std::string_view text);

struct DosPathParts {
  std::string directory;  // up to and including the last "\" or ":", at most 67 characters
  std::string baseName;   // before the first "." of the rest, at most 8 characters
  std::string extension;  // that "." and what follows, at most 4 characters in all
  base::Text12 FileName() const { return base::Text12(baseName + extension); }
};
DosPathParts SplitDosPath(std::string_view path);

}  // namespace actions
