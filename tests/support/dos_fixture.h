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
#include "tests/support/scratch_tree.h"

namespace dos_testing {

namespace fs = std::filesystem;

class ScratchDrives : public ::testing::Test, protected testing_support::ScratchTree {
 protected:
  void SetUp() override { MakeTree("dos", {"c", "d", "outside"}); }
  void TearDown() override { RemoveTree(); }

  // Maps C: and D: and adds `extra` options.
  void Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> options = {"--drive", "C=" + HostPath("c"), "--drive", "D=" + HostPath("d")};
    options.insert(options.end(), extra.begin(), extra.end());
    ASSERT_EQ(platform::StartHostForTest(options), "");
  }
};

}  // namespace dos_testing
