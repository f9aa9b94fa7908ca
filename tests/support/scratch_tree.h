// A scratch directory tree of one test, with the file helpers the fixtures
// that map it as DOS drives share: paths in it, whole-file reads and
// writes, listings and read-only files. Removed whole at the end, write
// permission given back first so that read-only entries go too.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/run_install.h"

namespace testing_support {

class ScratchTree {
 protected:
  // A fresh directory (named after `tag`) holding these subdirectories.
  void MakeTree(const std::string& tag, std::initializer_list<const char*> directories) {
    root_ = std::filesystem::canonical(MakeScratchDir(tag)).string();
    for (const char* directory : directories) std::filesystem::create_directories(HostPath(directory));
  }
  void RemoveTree() const {
    namespace fs = std::filesystem;
    std::error_code ignored;
    for (const auto& item : fs::recursive_directory_iterator(root_, ignored))
      if (!item.is_symlink()) fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  std::string HostPath(const std::string& relative) const { return root_ + "/" + relative; }
  void Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(HostPath(relative)).parent_path());
    std::ofstream out(HostPath(relative), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(HostPath(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(std::filesystem::symlink_status(HostPath(relative)));
  }
  // The names in a host directory, sorted, directories with a trailing "/".
  std::vector<std::string> List(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(HostPath(relative)))
      names.push_back(item.path().filename().string() + (item.is_directory() ? "/" : ""));
    std::sort(names.begin(), names.end());
    return names;
  }
  void MakeReadOnly(const std::string& relative) const {
    namespace fs = std::filesystem;
    fs::permissions(HostPath(relative), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }

  std::string root_;
};

}  // namespace testing_support
