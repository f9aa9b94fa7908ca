// A scratch directory tree mapped as DOS drives, for the DOS layer's tests.
//
//   <root>/c        drive C:      <root>/d   drive D:
//   <root>/outside  a directory no drive reaches
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/run_install.h"

namespace dos_testing {

namespace fs = std::filesystem;

// Gives each test a fresh directory tree on the host, with c and d to be mapped as drives and
// outside left unmapped. A test lays out files with the helpers, whose paths are relative to the
// root, then calls Start, since SetUp maps nothing.
class ScratchDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    // Canonical, so that no symbolic link remains in the root's own path.
    root_ = fs::canonical(testing_support::MakeScratchDir("dos")).string();
    fs::create_directories(HostPath("c"));
    fs::create_directories(HostPath("d"));
    fs::create_directories(HostPath("outside"));
  }

  void TearDown() override {
    std::error_code ignored;
    // Owner rights come back first, because entries of a write-protected directory cannot be
    // deleted. Links are skipped: changing permissions would follow them to their target.
    for (const auto& item : fs::recursive_directory_iterator(root_, ignored))
      if (!item.is_symlink())
        fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  // Maps C: and D: and adds `extra` options.
  void Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> options = {"--drive", "C=" + HostPath("c"), "--drive", "D=" + HostPath("d")};
    options.insert(options.end(), extra.begin(), extra.end());
    // A failure here leaves only Start; the test body runs on.
    ASSERT_EQ(platform::StartHostForTest(options), "");
  }

  std::string HostPath(const std::string& relative) const { return root_ + "/" + relative; }

  void Write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories(fs::path(HostPath(relative)).parent_path());
    std::ofstream out(HostPath(relative), std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  std::string Read(const std::string& relative) const {
    std::ifstream in(HostPath(relative), std::ios::binary);
    // A file that cannot be opened reads as "", just like an empty one.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  bool Exists(const std::string& relative) const {
    // The link itself is examined, so a dangling one still exists.
    return fs::exists(fs::symlink_status(HostPath(relative)));
  }

  void MakeReadOnly(const std::string& relative) const {
    fs::permissions(HostPath(relative), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }

  std::string root_;
};

}  // namespace dos_testing
