// image/actions.inst from end to end: build/INSTALL runs it headless on a
// source disk made with mkinst pack and an empty hard disk, and the
// installed tree, the batch file and the log must be what
// tests/data/actions/expected/ holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/mkinst_support.h"
#include "tests/support/run_install.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBinaryFile;
using testing_support::RunInstall;
using testing_support::RunMkinst;
using testing_support::RunResult;
using testing_support::ScratchDir;

const std::string kData = std::string(SOURCE_DIR) + "/tests/data/actions";

// Every entry under `root`, relative, directories with a trailing "/", in
// the order of a sorted walk (a directory's files before its directories).
std::string Tree(const fs::path& root, const fs::path& at = {}) {
  std::vector<std::string> files, directories;
  for (const auto& item : fs::directory_iterator(root / at))
    (item.is_directory() ? directories : files).push_back(item.path().filename().string());
  std::sort(files.begin(), files.end());
  std::sort(directories.begin(), directories.end());
  std::string out;
  for (const std::string& name : files) out += (at / name).generic_string() + "\n";
  for (const std::string& name : directories) {
    out += (at / name).generic_string() + "/\n";
    out += Tree(root, at / name);
  }
  return out;
}

// The expected log as kept in the repository (LF), with DOS line ends.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  return out;
}

class InstallerScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(disk_);
    fs::create_directories(hd_);
    for (const auto& item : fs::directory_iterator(kData + "/disk")) fs::copy(item.path(), disk_ / item.path().filename());
    // A directory that the copy pattern also finds: passed over.
    fs::create_directories(disk_ / "OLD.TXT");
    Pack("PROGRAM.ARC", {"program/ORBIT.EXE", "program/ORBIT.CFG"});
    Pack("DATA.ARC", {"data/LEVEL1.DAT", "data/LEVEL2.DAT"});
    Pack("DOCS.ARC", {"docs/MANUAL.DOC"});
    ASSERT_EQ(RunMkinst({"compile", std::string(SOURCE_DIR) + "/image/actions.inst", "-o", image_}).exitStatus, 0);
  }
  void Pack(const std::string& archive, const std::vector<std::string>& files) {
    std::vector<std::string> args = {"pack", (disk_ / archive).string()};
    for (const std::string& file : files) args.push_back(kData + "/product/" + file);
    ASSERT_EQ(RunMkinst(args).exitStatus, 0) << archive;
  }
  RunResult Install(const std::string& label) {
    return RunInstall({"--image", image_, "--drive", "A=" + disk_.string(), "--drive", "C=" + hd_.string(),
                       "--label", "A=" + label, "--keys", "<Enter>"});
  }

  ScratchDir scratch_{"installer"};
  fs::path disk_ = fs::path(scratch_.Path()) / "disk";
  fs::path hd_ = fs::path(scratch_.Path()) / "hd";
  std::string image_ = scratch_.File("actions.img");
};

TEST_F(InstallerScriptTest, InstallsTheTreeWritesTheBatchFileAndLogsEveryStep) {
  const RunResult run = Install("ORBIT 2.1");
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(Tree(hd_), ReadBinaryFile(kData + "/expected/tree.txt"));
  const struct {
    std::string installed, source;
  } files[] = {
      {"ORBIT/ORBIT.EXE", "product/program/ORBIT.EXE"}, {"ORBIT/ORBIT.CFG", "product/program/ORBIT.CFG"},
      {"ORBIT/DATA/LEVEL1.DAT", "product/data/LEVEL1.DAT"}, {"ORBIT/DATA/LEVEL2.DAT", "product/data/LEVEL2.DAT"},
      {"ORBIT/DOCS/MANUAL.DOC", "product/docs/MANUAL.DOC"}, {"ORBIT/README.TXT", "disk/README.TXT"},
      {"ORBIT/LICENSE.TXT", "disk/LICENSE.TXT"},           {"ORBIT/ORBIT.BAT", "expected/ORBIT.BAT"},
  };
  for (const auto& f : files)
    EXPECT_EQ(ReadBinaryFile((hd_ / f.installed).string()), ReadBinaryFile(kData + "/" + f.source)) << f.installed;
  EXPECT_EQ(ReadBinaryFile((hd_ / "ORBIT.LOG").string()), WithCrLf(ReadBinaryFile(kData + "/expected/ORBIT.LOG.txt")));
  // The last chdir left the user in the data directory.
  EXPECT_EQ(run.dump.Text(1, 24, 31), "Installed. Now in C:\\ORBIT\\DATA");
}

TEST_F(InstallerScriptTest, AWrongDiskStopsBeforeAnythingIsCopied) {
  const RunResult run = Install("OTHER");
  EXPECT_EQ(run.exitStatus, 3);  // waiting in the label dialog
  EXPECT_NE(run.dump.Text(1, 17, 80).find("Disk label does not match: ORBIT2.1"), std::string::npos);
  // The log and the first directory are there (the 95 before the first
  // copy); nothing else.
  EXPECT_EQ(Tree(hd_), "ORBIT.LOG\nORBIT/\n");
}

}  // namespace
