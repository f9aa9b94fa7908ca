#include "codec/archive_member.h"

namespace codec {

base::Text12 MemberFileName(std::string_view storedName) {
  std::string_view name = storedName.substr(0, base::Text80::kCapacity);
  // DOS takes "/" for a backslash in a path, so it ends a directory part too.
  const size_t separator = name.find_last_of("\\/:");
  if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
  const size_t dot = name.find('.');
  // No base name ("." or ".." among them): no file, and never a way out of
  // the destination directory.
  if (dot == 0) return {};
  base::Text12 fileName(name.substr(0, std::min<size_t>(dot, 8)));
  if (dot != std::string_view::npos) fileName.Append(name.substr(dot, 4));
  return fileName;
}

}  // namespace codec
