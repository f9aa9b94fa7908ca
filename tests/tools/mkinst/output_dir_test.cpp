// -o making the directory it writes into, as `mkdir -p` would, and the
// reason given when it cannot be made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/mkinst_support.h"

namespace {

using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

// Runs two commands in turn, each with an output two directories below an empty scratch directory.
// embed reads the image that compile has just put in images/v1, so a failed compile stops the test
// at its ASSERT.
TEST(OutputDirectory, IsMadeWhenMissing) {
  ScratchDir dir("output-dir");
  RunResult compiled = RunMkinst(
      {"compile", std::string(SOURCE_DIR) + "/installers/hello.inst", "-o", dir.File("images/v1/hello.img"), "--quiet"});
  ASSERT_EQ(compiled.exitStatus, 0) << compiled.stderrText;
  // The exact length of the image built from installers/hello.inst; editing that script can change
  // it, and this number with it.
  EXPECT_EQ(ReadBinaryFile(dir.File("images/v1/hello.img")).size(), 18140u);
  RunResult embedded = RunMkinst({"embed", dir.File("images/v1/hello.img"), "-o", dir.File("dist/disk1/INSTALL")});
  ASSERT_EQ(embedded.exitStatus, 0) << embedded.stderrText;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("dist/disk1/INSTALL")));
}

TEST(OutputDirectory, SaysWhyItCannotBeMade) {
  ScratchDir dir("output-dir-refused");
  // A plain file in the path's way makes the directory impossible for every user, whereas
  // permission bits would not stop root.
  WriteBinaryFile(dir.File("plain"), "a file, not a directory");
  RunResult compiled = RunMkinst(
      {"compile", std::string(SOURCE_DIR) + "/installers/hello.inst", "-o", dir.File("hello.img"), "--quiet"});
  ASSERT_EQ(compiled.exitStatus, 0) << compiled.stderrText;
  // The message names the directory wanted, then the path that blocks it. For plain/sub these
  // differ; for plain/x.img both are plain. The ending depends on the command.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"embed", dir.File("hello.img"), "-o", dir.File("plain/sub/INSTALL")},
       "mkinst: cannot make the directory " + dir.File("plain/sub") + ": " + dir.File("plain") +
           " is not a directory; nothing written\n"},
      {{"compile", std::string(SOURCE_DIR) + "/installers/hello.inst", "-o", dir.File("plain/x.img"), "--quiet"},
       "mkinst: cannot make the directory " + dir.File("plain") + ": " + dir.File("plain") +
           " is not a directory; no image written\n"},
  };
  for (const Case& c : cases) {
    RunResult run = RunMkinst(c.args);
    EXPECT_EQ(run.exitStatus, 1) << c.args[0];
    // Standard error is compared whole, so an extra line fails too.
    EXPECT_EQ(run.stderrText, c.message);
  }
  EXPECT_EQ(ReadBinaryFile(dir.File("plain")), "a file, not a directory");
}

}  // namespace
