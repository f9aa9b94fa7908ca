// The screens of --screens DIR: one file for every key wait of a run, the
// screen as it stood at the wait in the --dump format's lines, then the
// instruction that waited and the key that ended the wait, or the run's end
// for the wait it ended at.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/mkinst_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBinaryFile;
using testing_support::RunInstall;
using testing_support::RunMkinst;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

// Offsets: clear 0, write 4, wait_key 8, clear 12, write 16, input 20,
// write 24, wait_key 28.
constexpr const char* kScript =
    "clear\n"
    "write 1 1 white blue \"First\"\n"
    "wait_key ENTER ESC\n"
    "clear\n"
    "write 1 1 white blue \"Second\"\n"
    "input column=1 row=3 width=10 fg=white bg=black \"AB\"\n"
    "write 1 5 white blue \"Third\"\n"
    "wait_key ENTER ESC\n"
    "end\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct ScreensRun {
  ScratchDir dir{"screen-record"};
  std::string screens = dir.File("screens");
  std::string image = dir.File("s.img");

  ScreensRun() {
    WriteBinaryFile(dir.File("s.inst"), kScript);
    RunResult compiled = RunMkinst({"compile", dir.File("s.inst"), "-o", image, "--quiet"});
    EXPECT_EQ(compiled.exitStatus, 0) << compiled.stderrText;
  }
  RunResult Run(const std::string& keys) { return RunInstall({"--image", image, "--keys", keys, "--screens", screens}); }
  std::vector<std::string> Wait(const std::string& name) const { return Lines(ReadBinaryFile(screens + "/" + name)); }
};

// What each wait's file ends with, and a text of its screen.
struct ExpectedWait {
  const char* file;
  const char* at;
  const char* last;
  int row;  // 1-based
  const char* rowStart;
};

TEST(ScreenRecord, WritesEveryKeyWaitWithItsInstructionAndKeyAndTheWaitTheRunEndedAt) {
  ScreensRun run;
  RunResult result = run.Run("x<Enter><Right>Z<Enter>");
  ASSERT_EQ(result.exitStatus, 3) << result.stderrText;
  // A key without a character is one wait, not two; the input's every key
  // is a wait of its own.
  const ExpectedWait kWaits[] = {
      {"0001.dump", "at banner", "key x", 1, ""},          {"0002.dump", "at 8", "key <Enter>", 1, "First"},
      {"0003.dump", "at 20", "key <Right>", 1, "Second"},  {"0004.dump", "at 20", "key Z", 3, "AB"},
      {"0005.dump", "at 20", "key <Enter>", 3, ""},        {"0006.dump", "at 28", "ended 3", 5, "Third"},
  };
  for (const ExpectedWait& wait : kWaits) {
    SCOPED_TRACE(wait.file);
    std::vector<std::string> lines = run.Wait(wait.file);
    ASSERT_EQ(lines.size(), 25u + 1 + 25 + 2 + 2);
    EXPECT_EQ(lines[25], "--");
    EXPECT_EQ(lines[51].rfind("cursor ", 0), 0u);
    EXPECT_EQ(lines[52], "slept 0");
    EXPECT_EQ(lines[53], wait.at);
    EXPECT_EQ(lines[54], wait.last);
    EXPECT_EQ(lines[static_cast<size_t>(wait.row - 1)].rfind(wait.rowStart, 0), 0u) << lines[wait.row - 1];
  }
  EXPECT_FALSE(fs::exists(run.screens + "/0007.dump"));
  // The typed Z is on the screen of the wait after it, not on its own.
  EXPECT_EQ(run.Wait("0004.dump")[2].find('Z'), std::string::npos);
  EXPECT_NE(run.Wait("0005.dump")[2].find('Z'), std::string::npos);
}

TEST(ScreenRecord, ReplacesTheNumberedDumpsOfAnEarlierRunAndLeavesOtherFiles) {
  ScreensRun run;
  fs::create_directories(run.screens);
  WriteBinaryFile(run.screens + "/0009.dump", "an earlier run's");
  WriteBinaryFile(run.screens + "/notes.txt", "the author's");
  WriteBinaryFile(run.screens + "/0001.txt", "the author's too");
  RunResult result = run.Run("x<Enter>");
  ASSERT_EQ(result.exitStatus, 3) << result.stderrText;
  EXPECT_TRUE(fs::exists(run.screens + "/0003.dump"));
  EXPECT_FALSE(fs::exists(run.screens + "/0004.dump"));
  EXPECT_FALSE(fs::exists(run.screens + "/0009.dump"));
  EXPECT_EQ(ReadBinaryFile(run.screens + "/notes.txt"), "the author's");
  EXPECT_EQ(ReadBinaryFile(run.screens + "/0001.txt"), "the author's too");
}

TEST(ScreenRecord, ARunWithoutTheOptionWritesNoScreensAndAFileForTheDirectoryIsRefused) {
  ScreensRun run;
  RunResult plain = RunInstall({"--image", run.image, "--keys", "x<Enter>"});
  EXPECT_EQ(plain.exitStatus, 3);
  EXPECT_FALSE(fs::exists(run.screens));

  WriteBinaryFile(run.screens, "a file");
  RunResult refused = run.Run("x<Enter>");
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_NE(refused.stderrText.find("--screens " + run.screens + ": not a directory"), std::string::npos)
      << refused.stderrText;
}

}  // namespace
