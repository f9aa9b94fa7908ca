// The DOS name split: READMEFILE.TEXT is READMEFI.TEX, C:\DOCS\ stays.
#include "viewer/document_name.h"

namespace viewer {
namespace {

constexpr size_t kDirectoryChars = 67;
constexpr size_t kBaseNameChars = 8;
// The dot is one of the four, leaving three characters after it.
constexpr size_t kExtensionChars = 4;

}  // namespace

DosName SplitDosName(std::string_view name) {
  // The separator stays with the directory, so C:A.TXT gives C: and A.TXT.
  size_t cut = name.find_last_of("\\:");
  std::string_view directory = cut == std::string_view::npos ? std::string_view{} : name.substr(0, cut + 1);
  std::string_view rest = name.substr(directory.size());
  // The first dot splits: A.B.C gives A and .B.C. Without a dot, npos lets the base name take the
  // whole rest.
  size_t dot = rest.find('.');
  std::string_view baseName = rest.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot);
  return DosName{std::string(directory.substr(0, kDirectoryChars)), std::string(baseName.substr(0, kBaseNameChars)),
                 std::string(extension.substr(0, kExtensionChars))};
}

}  // namespace viewer
