// Every file mkinst writes (compile -o, dump -o, embed -o, pack, unpack)
// lands at its own name and nowhere else: links planted beside the output
// or at its name cannot send the bytes to another file, and nothing but the
// output is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "tests/support/mkinst_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

struct OutputCase {
  const char* command;
  // The output's path in `work` (the file the command writes).
  const char* output;
  std::function<std::vector<std::string>(const ScratchDir&)> args;
  // What the command writes beside the output, in `work` too (pack's check
  // list); nullptr when nothing.
  const char* companion = nullptr;
};

std::vector<OutputCase> OutputCases() {
  return {
      {"compile -o", "work/OUT.IMG",
       [](const ScratchDir& d) { return std::vector<std::string>{"compile", d.File("hello.inst"), "-o", d.File("work/OUT.IMG")}; }},
      {"dump -o", "work/OUT.INST",
       [](const ScratchDir& d) { return std::vector<std::string>{"dump", d.File("hello.img"), "-o", d.File("work/OUT.INST")}; }},
      {"embed -o", "work/SETUP",
       [](const ScratchDir& d) {
         return std::vector<std::string>{"embed", d.File("hello.img"), "-o", d.File("work/SETUP"), "--engine",
                                         INSTALL_BINARY};
       }},
      {"pack", "work/APP.LZW",
       [](const ScratchDir& d) { return std::vector<std::string>{"pack", d.File("work/APP.LZW"), d.File("README.TXT")}; },
       "APP.SUM"},
      {"unpack", "work/README.TXT",
       [](const ScratchDir& d) { return std::vector<std::string>{"unpack", d.File("app.lzw"), d.File("work")}; }},
  };
}

class MkinstOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBinaryFile(dir_.File("hello.inst"), ReadBinaryFile(std::string(SOURCE_DIR) + "/installers/hello.inst"));
    ASSERT_EQ(RunMkinst({"compile", dir_.File("hello.inst"), "-o", dir_.File("hello.img")}).exitStatus, 0);
    WriteBinaryFile(dir_.File("README.TXT"), "the readme\n");
    ASSERT_EQ(RunMkinst({"pack", dir_.File("app.lzw"), dir_.File("README.TXT")}).exitStatus, 0);
  }

  // A fresh work directory and a file outside it that must stay as it is.
  void FreshWork() {
    fs::remove_all(dir_.File("work"));
    fs::create_directories(dir_.File("work"));
    WriteBinaryFile(dir_.File("victim"), "must not change");
  }

  // The output's name and its companion's, with `more`.
  static std::set<std::string> Written(const OutputCase& c, std::set<std::string> more = {}) {
    more.insert(fs::path(c.output).filename().string());
    if (c.companion != nullptr) more.insert(c.companion);
    return more;
  }

  std::set<std::string> WorkEntries() const {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(dir_.File("work"))) names.insert(item.path().filename().string());
    return names;
  }

  ScratchDir dir_{"mkinst-outputs"};
};

TEST_F(MkinstOutputs, ALinkPlantedUnderTheOldTemporaryNameIsNeverWrittenThrough) {
  for (const OutputCase& c : OutputCases()) {
    SCOPED_TRACE(c.command);
    FreshWork();
    const std::string output = dir_.File(c.output);
    fs::create_symlink(dir_.File("victim"), output + ".mkinst-tmp");
    auto run = RunMkinst(c.args(dir_));
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(ReadBinaryFile(dir_.File("victim")), "must not change");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(output)));
    EXPECT_FALSE(ReadBinaryFile(output).empty());
    // Only the output and the planted link, which is the planter's own.
    EXPECT_EQ(WorkEntries(), Written(c, {fs::path(output).filename().string() + ".mkinst-tmp"}));
    EXPECT_TRUE(fs::is_symlink(output + ".mkinst-tmp"));
  }
}

TEST_F(MkinstOutputs, ALinkAtTheOutputsOwnNameIsReplacedNotFollowed) {
  for (const OutputCase& c : OutputCases()) {
    SCOPED_TRACE(c.command);
    FreshWork();
    const std::string output = dir_.File(c.output);
    // For pack, an archive at the link's target, so that replacing it is allowed.
    if (std::string(c.command) == "pack") fs::copy_file(dir_.File("app.lzw"), dir_.File("victim"), fs::copy_options::overwrite_existing);
    const std::string before = ReadBinaryFile(dir_.File("victim"));
    fs::create_symlink(dir_.File("victim"), output);
    auto run = RunMkinst(c.args(dir_));
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(ReadBinaryFile(dir_.File("victim")), before);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(output)));
    EXPECT_EQ(WorkEntries(), Written(c));
  }
}

TEST_F(MkinstOutputs, AFailedWriteLeavesNoTemporaryFileAndTheOldOutputWhole) {
  for (const OutputCase& c : OutputCases()) {
    SCOPED_TRACE(c.command);
    FreshWork();
    const std::string output = dir_.File(c.output);
    // A directory at the output's name: the rename cannot replace it.
    fs::create_directories(output + "/inside");
    auto run = RunMkinst(c.args(dir_));
    EXPECT_EQ(run.exitStatus, 1) << run.stderrText;
    EXPECT_TRUE(fs::is_directory(output + "/inside"));
    EXPECT_EQ(WorkEntries(), (std::set<std::string>{fs::path(output).filename().string()}));
  }
}

}  // namespace
