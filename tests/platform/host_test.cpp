// The host options and what the host refuses before anything runs (wrong
// options, empty option values, a --dump path that cannot take the dump),
// and the status of a run whose dump could not be written at its end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "format/opcodes.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "tests/support/image_builder.h"
#include "tests/support/run_install.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunProgram;
using testing_support::RunResult;

class HostStart : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeScratchDir("host-start");
    testing_support::ImageBuilder b;
    b.Add(format::op::End);
    image_ = dir_ + "/end.img";
    ASSERT_TRUE(b.Save(image_));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // build/INSTALL, headless, with the image that ends at once and `args`.
  RunResult Run(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--headless", "--image", image_, "--keys", "<Enter>"});
    return RunProgram(INSTALL_BINARY, args);
  }
  std::string dir_;
  std::string image_;
};

TEST_F(HostStart, EmptyOptionValuesAreRefusedWithStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--image", ""},           {"--image="},     {"--image", "IMAGE", "--image", ""},
      {"--device", "=x"},        {"--device", ""}, {"--dump", ""},
      {"--dump="},               {"--cwd", ""},    {"--drive", ""},
      {"--label", ""},           {"--free", ""},   {"--dos-version", ""},
      {"--video-mode", ""},      {"--keys-file", ""}, {"--max-steps", ""},
      {"--fault", ""},
  };
  for (std::vector<std::string> args : cases) {
    for (std::string& arg : args)
      if (arg == "IMAGE") arg = image_;
    std::string shown;
    for (const std::string& arg : args) shown += "'" + arg + "' ";
    RunResult run = Run(args);
    EXPECT_EQ(run.exitStatus, 2) << shown << run.stderrText;
    EXPECT_NE(run.stderrText.find("INSTALL: --"), std::string::npos) << shown << run.stderrText;
    std::vector<std::string> options = {"--drive", "C=" + dir_};
    options.insert(options.end(), args.begin(), args.end());
    EXPECT_NE(platform::StartHostForTest(options), "") << shown;
  }
  // No keys to feed is a value of its own.
  EXPECT_EQ(Run({"--keys", ""}).exitStatus, 0);
}

TEST_F(HostStart, ADumpThatCannotBeWrittenIsRefusedBeforeAnythingRuns) {
  fs::create_directories(dir_ + "/a-directory");
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  fs::create_symlink(dir_ + "/fifo", dir_ + "/link-to-fifo");
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"a directory", dir_ + "/a-directory"},
      {"a FIFO with no reader", dir_ + "/fifo"},
      {"a link to a FIFO", dir_ + "/link-to-fifo"},
      {"a device", "/dev/null"},
      {"in a directory that is not there", dir_ + "/missing/dump.txt"},
  };
  for (const auto& c : cases) {
    RunResult run = Run({"--dump", c.path});
    EXPECT_EQ(run.exitStatus, 2) << c.what << ": " << run.stderrText;
    EXPECT_NE(run.stderrText.find("--dump " + c.path + ":"), std::string::npos) << c.what << ": " << run.stderrText;
  }
  EXPECT_FALSE(fs::exists(dir_ + "/missing"));
}

// The files the host reads at the start are read only when they are
// regular files: a FIFO is never waited on, a device never read without end.
TEST_F(HostStart, InputFilesThatAreNoRegularFilesAreRefused) {
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  const struct {
    std::string option;
    std::string path;
    const char* reason;
  } cases[] = {
      {"--keys-file", dir_ + "/fifo", "not a regular file"},
      {"--image", dir_ + "/fifo", "not a regular file"},
      {"--keys-file", "/dev/zero", "not a regular file"},
      {"--image", dir_ + "/missing.img", "no such file"},
  };
  for (const auto& c : cases) {
    RunResult run = Run({c.option, c.path});
    EXPECT_EQ(run.exitStatus, 2) << c.option << " " << c.path << ": " << run.stderrText;
    EXPECT_NE(run.stderrText.find(c.path), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find(c.reason), std::string::npos) << c.option << " " << c.path << ": " << run.stderrText;
  }
}

TEST_F(HostStart, ADumpPathIsCreatedAtTheStartAndFilledAtTheEnd) {
  const std::string path = dir_ + "/dump.txt";
  RunResult run = Run({"--dump", path});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  testing_support::Dump dump;
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(testing_support::ParseDump(text, dump)) << text;
  EXPECT_EQ(dump.exitStatus, 0);
  // An existing longer file is replaced, not overwritten in part.
  std::ofstream(path, std::ios::trunc) << std::string(20000, 'x');
  EXPECT_EQ(Run({"--dump", path}).exitStatus, 0);
  EXPECT_LT(fs::file_size(path), 20000u);
}

TEST_F(HostStart, AFinalDumpWriteThatFailsEndsWithStatusSeven) {
  // A file-size limit of one block: the start-up check passes, the dump's
  // some 6,000 bytes do not fit. INSTALL ignores SIGXFSZ, so the write fails.
  const std::string path = dir_ + "/dump.txt";
  std::vector<std::string> args = {"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", INSTALL_BINARY,
                                   "--headless", "--image",   image_, "--keys", "<Enter>", "--dump", path};
  RunResult run = RunProgram("/bin/sh", args);
  EXPECT_EQ(run.exitStatus, 7) << run.stderrText;
  EXPECT_NE(run.stderrText.find("cannot write the screen dump to " + path + " (the run ended with status 0)"),
            std::string::npos)
      << run.stderrText;
}

// Wrong answer rules and a --result path that cannot take the result are
// refused like a wrong dump path: status 2, the rule's line or the path
// named, nothing run (the dump and result files are not even made).
TEST_F(HostStart, WrongAnswerRulesAndResultPathsAreRefusedBeforeAnythingRuns) {
  fs::create_directories(dir_ + "/a-directory");
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  const std::string rules = dir_ + "/rules.txt";
  std::ofstream(rules) << "# rules\nContinue=<Enter>\nno equals sign\n";
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"--answer", "Continue"}, "--answer 'Continue': a rule is PATTERN=KEYS"},
      {{"--answer", "=<Enter>"}, "--answer '=<Enter>': the rule's pattern is empty"},
      {{"--answer", "Continue="}, "--answer 'Continue=': the rule has no keys"},
      {{"--answer", "Continue=<Nope>"}, "unknown key name <nope> in the rule's keys"},
      {{"--answers", rules}, "--answers " + rules + ":3 'no equals sign': a rule is PATTERN=KEYS"},
      {{"--answers", dir_ + "/missing.txt"}, "--answers " + dir_ + "/missing.txt: "},
      {{"--answers", dir_ + "/fifo"}, "not a regular file"},
      {{"--result", dir_ + "/a-directory"}, "--result " + dir_ + "/a-directory: not a regular file"},
      {{"--result", dir_ + "/fifo"}, "--result " + dir_ + "/fifo: not a regular file"},
      {{"--result", dir_ + "/missing/result.json"}, "--result " + dir_ + "/missing/result.json: cannot be created"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--dump", dir_ + "/dump.txt", "--result", dir_ + "/result.json"});
    if (c.args[0] == "--result") std::swap(args[0], args[4]), std::swap(args[1], args[5]);
    RunResult run = Run(args);
    EXPECT_EQ(run.exitStatus, 2) << c.named << ": " << run.stderrText;
    EXPECT_EQ(run.stderrText.rfind("INSTALL: --", 0), 0u) << run.stderrText;
    EXPECT_NE(run.stderrText.find(c.named), std::string::npos) << run.stderrText;
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
    EXPECT_FALSE(fs::exists(dir_ + "/dump.txt")) << c.named;
    EXPECT_FALSE(fs::exists(dir_ + "/result.json")) << c.named;
  }
}

TEST_F(HostStart, AFinalResultWriteThatFailsEndsWithStatusSeven) {
  // As for the dump: the result's some 2,300 bytes do not fit one block.
  const std::string path = dir_ + "/result.json";
  std::vector<std::string> args = {"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", INSTALL_BINARY,
                                   "--headless", "--image",   image_, "--keys", "<Enter>", "--result", path};
  RunResult run = RunProgram("/bin/sh", args);
  EXPECT_EQ(run.exitStatus, 7) << run.stderrText;
  EXPECT_NE(run.stderrText.find("cannot write the result to " + path + " (the run ended with status 0)"),
            std::string::npos)
      << run.stderrText;
}

}  // namespace
