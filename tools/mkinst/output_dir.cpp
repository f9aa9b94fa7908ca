#include "tools/mkinst/output_dir.h"

#include <filesystem>

namespace mkinst {

std::string MakeOutputDirectory(const std::string& output) {
  namespace fs = std::filesystem;
  fs::path directory = fs::path(output).parent_path();
  if (directory.empty()) return {};
  // The nearest part of the path that exists must be a directory; a file
  // there is named rather than reported as a bare "not a directory".
  for (fs::path part = directory; !part.empty(); part = part.parent_path()) {
    std::error_code code;
    fs::file_status status = fs::status(part, code);
    if (status.type() == fs::file_type::not_found) {
      if (part == part.parent_path()) break;
      continue;
    }
    if (code) return "cannot make the directory " + directory.string() + " (" + code.message() + ")";
    if (!fs::is_directory(status))
      return "cannot make the directory " + directory.string() + ": " + part.string() + " is not a directory";
    break;
  }
  std::error_code code;
  fs::create_directories(directory, code);
  if (code) return "cannot make the directory " + directory.string() + " (" + code.message() + ")";
  return {};
}

}  // namespace mkinst
