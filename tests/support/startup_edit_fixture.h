// Scratch drives for the start-up file edit and program runs: drive C: (and
// A:) as host directories, a headless host with fed keys, the activity log
// on C:, and child runs of INSTALL for what ends the run (a quit) or shows
// a dialog that the test looks at while it waits.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "actions/activity_log.h"
#include "engine/program_start_end.h"
#include "platform/platform.h"
#include "tests/support/image_builder.h"
#include "tests/support/run_install.h"
#include "tests/support/scratch_tree.h"

namespace startup_testing {

namespace fs = std::filesystem;

class ScratchDisk : public ::testing::Test, protected testing_support::ScratchTree {
 protected:
  void SetUp() override { MakeTree("startup", {"c", "a"}); }
  void TearDown() override {
    actions::CloseActivityLog();
    RemoveTree();
  }

  std::vector<std::string> Drives() const { return {"--drive", "C=" + HostPath("c"), "--drive", "A=" + HostPath("a")}; }

  // A fresh headless host on the drives, these keys fed, the engine's
  // modules at their start-up values, and the log C:\INSTALL.LOG open.
  void Start(const std::string& keys = "", std::vector<std::string> extra = {}) {
    std::vector<std::string> options = Drives();
    if (!keys.empty()) options.insert(options.end(), {"--keys", keys});
    options.insert(options.end(), extra.begin(), extra.end());
    ASSERT_EQ(platform::StartHostForTest(options), "");
    engine::InitialiseModules();
    actions::CreateActivityLog("C:\\INSTALL.LOG");
    ASSERT_TRUE(actions::LogIsOpen());
  }
  // The log's lines so far (it is closed to read it).
  std::vector<std::string> LogLines() {
    actions::CloseActivityLog();
    std::vector<std::string> lines;
    std::string text = Read("c/INSTALL.LOG");
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find("\r\n", at);
      if (end == std::string::npos) {
        lines.push_back(text.substr(at) + "<no CR LF>");
        break;
      }
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }

  // A child run of INSTALL with this image on the drives: the banner's key,
  // then `keys`. With keys used up while a dialog waits, the dump shows it.
  testing_support::RunResult RunChild(const testing_support::ImageBuilder& b, const std::string& keys,
                                      std::vector<std::string> extra = {}) {
    std::string image = HostPath("test.img");
    EXPECT_TRUE(b.Save(image));
    std::vector<std::string> args = {"--image", image, "--keys", "<Enter>" + keys};
    std::vector<std::string> drives = Drives();
    args.insert(args.end(), drives.begin(), drives.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return testing_support::RunInstall(args);
  }
};

// The title row of the dialog and the code in its lower right, from a dump.
inline std::string DialogTitle(const testing_support::Dump& d) { return d.Text(2, 17, 77); }
inline std::string DialogCode(const testing_support::Dump& d) { return d.Text(74, 22, 3); }

}  // namespace startup_testing
