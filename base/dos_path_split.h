// The DOS split of a path into directory part, base name and extension, as
// the file actions and the viewer take a name apart: the directory part runs
// up to and including the last "\" or ":" (at most 67 characters), the base
// name up to the first "." of the rest (at most 8), the extension from that
// "." on (at most 4 with the "."). READMEFILE.TEXT is READMEFI.TEX.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace base {

struct DosPathParts {
  std::string directory;
  std::string baseName;
  std::string extension;
  std::string FileName() const { return baseName + extension; }
  std::string Path() const { return directory + baseName + extension; }
};

inline constexpr size_t kDosDirectoryChars = 67;
inline constexpr size_t kDosBaseNameChars = 8;
inline constexpr size_t kDosExtensionChars = 4;

inline DosPathParts SplitDosPath(std::string_view path) {
  DosPathParts parts;
  const size_t separator = path.find_last_of("\\:");
  std::string_view rest = path;
  if (separator != std::string_view::npos) {
    parts.directory = std::string(path.substr(0, std::min(separator + 1, kDosDirectoryChars)));
    rest.remove_prefix(separator + 1);
  }
  const size_t dot = rest.find('.');
  parts.baseName = std::string(rest.substr(0, std::min(dot, kDosBaseNameChars)));
  if (dot != std::string_view::npos) parts.extension = std::string(rest.substr(dot, kDosExtensionChars));
  return parts;
}

}  // namespace base
