#include "tools/mkinst/file_io.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace mkinst {

std::string ReadWholeFile(const std::string& path, std::string& contents) {
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) return path + ": is a directory";
  // A pipe or a device could keep the read waiting, or going, for ever.
  if (std::filesystem::exists(path, code) && !std::filesystem::is_regular_file(path, code))
    return path + ": not a file that can be read";
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot open the file";
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return path + ": cannot read the file";
  return {};
}

std::string WriteWholeFile(const std::string& path, std::string_view contents, bool executable) {
  std::filesystem::path target(path);
  std::filesystem::path temporary = target;
  temporary += ".mkinst-tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return path + ": cannot create the file";
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return path + ": cannot write the file";
    }
  }
  std::error_code code;
  if (executable) {
    using std::filesystem::perms;
    std::filesystem::permissions(temporary,
                                 perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                                     perms::others_exec,
                                 code);
  }
  std::filesystem::rename(temporary, target, code);
  if (code) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return path + ": cannot write the file (" + code.message() + ")";
  }
  return {};
}

std::string OwnDirectory() {
  std::error_code code;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
  if (code) return {};
  return self.parent_path().string();
}

std::string DefaultEngine() {
  std::string directory = OwnDirectory();
  return directory.empty() ? std::string("INSTALL") : directory + "/INSTALL";
}

}  // namespace mkinst
