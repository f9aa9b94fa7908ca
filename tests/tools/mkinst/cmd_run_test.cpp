// mkinst run: a script tried at once, compiled into a temporary image that
// lives only while the engine runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/mkinst_support.h"

namespace {

using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::RunMkinstWithTmpdir;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

std::string HelloScript() { return ReadBinaryFile(std::string(SOURCE_DIR) + "/installers/hello.inst"); }

TEST(MkinstRun, CompilesAndRunsWithTheHostOptions) {
  ScratchDir dir("mkinst-run");
  WriteBinaryFile(dir.File("hello.inst"), HelloScript());
  std::string dump = dir.File("screen.txt"), tmp = dir.File("tmp");
  // The run gets a temporary directory of its own, so that the check at the end can demand that it
  // be empty.
  std::filesystem::create_directory(tmp);
  // ENTER takes the two-second pause, which headless only counts.
  auto run = RunMkinstWithTmpdir(
      tmp, {"run", dir.File("hello.inst"), "--headless", "--keys", "<Enter><Enter>", "--dump", dump});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  testing_support::Dump screen;
  ASSERT_TRUE(testing_support::ParseDump(ReadBinaryFile(dump), screen));
  EXPECT_EQ(screen.Text(10, 5, 5), "Hello");
  EXPECT_EQ(screen.sleptMs, 2000u);
  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "mkinst run left its image behind";
}

TEST(MkinstRun, KeepsItsImageInTmpdirOnlyWhileTheEngineRuns) {
  ScratchDir dir("mkinst-run-tmpdir");
  WriteBinaryFile(dir.File("hello.inst"), HelloScript());
  std::string tmp = dir.File("tmp"), engine = dir.File("engine.sh");
  std::filesystem::create_directory(tmp);
  // An engine that only notes its arguments and the images it can see.
  WriteBinaryFile(engine, "#!/bin/sh\necho \"$@\" > \"$0.args\"\nls \"$TMPDIR\" > \"$0.seen\"\n");
  // Without the execute bit mkinst would refuse this file as an engine, as
  // RefusesAnEngineThatCannotBeStarted shows.
  std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
  auto run = RunMkinstWithTmpdir(tmp, {"run", "--engine", engine, dir.File("hello.inst"), "--headless"});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  std::string seen = ReadBinaryFile(engine + ".seen");
  // Searching backwards from position 0 can match at the start alone, so this tests for a prefix.
  EXPECT_EQ(seen.rfind("mkinst-run-", 0), 0u) << seen;
  // When the first newline is also the last character, ls listed a single name. With nothing
  // listed both sides would be npos, and it is the prefix check above that fails then.
  EXPECT_EQ(seen.find('\n'), seen.size() - 1) << "one file expected: " << seen;
  std::string args = ReadBinaryFile(engine + ".args");
  // --engine and the script's name are meant for mkinst and must not reach the engine. In their
  // place comes --image with the full path of the temporary file, whose name is taken from the
  // listing without its newline; the host option follows.
  EXPECT_EQ(args, "--image " + tmp + "/" + seen.substr(0, seen.size() - 1) + " --headless\n");
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

TEST(MkinstRun, PassesTheEnginesExitStatusOn) {
  ScratchDir dir("mkinst-run-status");
  WriteBinaryFile(dir.File("hello.inst"), HelloScript());
  // Headless with too few keys: the engine ends with status 3.
  auto run = RunMkinst({"run", "--engine", INSTALL_BINARY, dir.File("hello.inst"), "--headless", "--keys", "<Enter>"});
  // The refusals tested here end with 1, so a 3 shows that the engine's own status came through
  // unchanged.
  EXPECT_EQ(run.exitStatus, 3) << run.stderrText;
}

TEST(MkinstRun, RefusesAnEngineThatCannotBeStarted) {
  ScratchDir dir("mkinst-run-engine");
  WriteBinaryFile(dir.File("hello.inst"), HelloScript());
  // A byte-for-byte copy of the real engine, so that the missing execute bit is the one thing that
  // can be held against it.
  WriteBinaryFile(dir.File("plain"), ReadBinaryFile(INSTALL_BINARY));
  using std::filesystem::perms;
  std::filesystem::permissions(dir.File("plain"), perms::owner_read | perms::owner_write);
  struct Case {
    std::string engine;
    const char* message;
  } cases[] = {
      {"/nonexistent/INSTALL", "/nonexistent/INSTALL: no such engine (no such file)"},
      {dir.Path(), "not an engine (not a regular file)"},
      {dir.File("plain"), "not an engine (not executable)"},
  };
  for (const Case& c : cases) {
    auto run = RunMkinst({"run", "--engine", c.engine, dir.File("hello.inst"), "--headless"});
    EXPECT_EQ(run.exitStatus, 1) << c.engine;
    EXPECT_NE(run.stderrText.find(std::string(c.message) + "; nothing run"), std::string::npos)
        << c.engine << ": " << run.stderrText;
  }
}

TEST(MkinstRun, RunsNothingWhenTheScriptHasErrors) {
  ScratchDir dir("mkinst-run-bad");
  WriteBinaryFile(dir.File("bad.inst"), "clear\nwrite 1 1 white\n");
  std::string dump = dir.File("screen.txt");
  auto run = RunMkinst({"run", dir.File("bad.inst"), "--headless", "--dump", dump});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find(dir.File("bad.inst") + ":2: write needs bg"), std::string::npos) << run.stderrText;
  // The engine would have written the dump, so its absence shows that the engine was not run.
  EXPECT_FALSE(std::filesystem::exists(dump));
}

}  // namespace
