/*
 * Cleans up and splits path texts purely as strings, without touching the disk; overlong parts are
 * cut, not reported.
 */
#include "actions/dos_names.h"

#include <algorithm>

namespace actions {

namespace {
constexpr size_t kDirectoryChars = 67;
constexpr size_t kBaseNameChars = 8;
constexpr size_t kExtensionChars = 4;
}  // namespace

std::string CollapseBackslashes(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  // Each character is compared with the last one kept, so one pass reduces a run of any length.
  for (char ch : path)
    if (ch != '\\' || out.empty() || out.back() != '\\') out.push_back(ch);
  return out;
}

std::string StripBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char ch) { return ch != ' '; });
  return out;
}

DosPathParts SplitDosPath(std::string_view path) {
  DosPathParts parts;
  const size_t separator = path.find_last_of("\\:");
  std::string_view rest = path;
  if (separator != std::string_view::npos) {
    parts.directory = std::string(path.substr(0, std::min(separator + 1, kDirectoryChars)));
    rest.remove_prefix(separator + 1);
  }
  // The first dot splits the name: "C:\DOS\README.TEXT.OLD" gives "C:\DOS\", "README" and ".TEX".
  // Without a dot, npos loses to the limit of 8 and the extension stays empty.
  const size_t dot = rest.find('.');
  parts.baseName = std::string(rest.substr(0, std::min(dot, kBaseNameChars)));
  if (dot != std::string_view::npos) parts.extension = std::string(rest.substr(dot, kExtensionChars));
  return parts;
}

}  // namespace actions
