// installers/actions.inst from end to end: build/INSTALL runs it headless on a
// source disk made with mkinst pack and a hard disk that holds only the
// user's AUTOEXEC.BAT and a COMMAND.COM, and the installed tree, the batch
// file, the edited AUTOEXEC.BAT and its backup, what the two programs were
// given and the log must be what tests/data/actions/expected/ holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

std::string Expected(const std::string& name) { return ReadBinaryFile(kData + "/expected/" + name); }

class InstallerScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("COMSPEC");  // the boot drive is C:
    fs::create_directories(disk_);
    fs::create_directories(hd_);
    fs::create_directories(out_);
    for (const auto& item : fs::directory_iterator(kData + "/disk")) fs::copy(item.path(), disk_ / item.path().filename());
    // A directory that the copy pattern also finds: passed over.
    fs::create_directories(disk_ / "OLD.TXT");
    Pack("PROGRAM.ARC", {"program/ORBIT.EXE", "program/ORBIT.CFG"});
    Pack("DATA.ARC", {"data/LEVEL1.DAT", "data/LEVEL2.DAT"});
    Pack("DOCS.ARC", {"docs/MANUAL.DOC"});
    // The user's start-up file as it stood before the installation: what
    // the backup must hold afterwards.
    testing_support::WriteBinaryFile((hd_ / "AUTOEXEC.BAT").string(), Expected("AUTOEXEC.OLD"));
    // The two programs record their arguments, one "|" after each, outside
    // the drives, so that the tree holds only what the installer made.
    WriteRecorder(disk_ / "SETSOUND.EXE", out_ / "SETSOUND.OUT");
    WriteRecorder(hd_ / "COMMAND.COM", out_ / "SHELL.OUT");
    const RunResult compiled =
        RunMkinst({"compile", std::string(SOURCE_DIR) + "/installers/actions.inst", "-o", image_, "--quiet", "-Werror"});
    ASSERT_EQ(compiled.exitStatus, 0) << compiled.stderrText;
  }
  static void WriteRecorder(const fs::path& program, const fs::path& record) {
    testing_support::WriteBinaryFile(program.string(), "#!/bin/sh\nprintf '%s|' \"$@\" > '" + record.string() +
                                                           "'\necho >> '" + record.string() + "'\n");
    fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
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
  fs::path out_ = fs::path(scratch_.Path()) / "out";
  std::string image_ = scratch_.File("actions.img");
};

TEST_F(InstallerScriptTest, InstallsTheTreeEditsAutoexecRunsTheProgramsAndLogsEveryStep) {
  const RunResult run = Install("ORBIT 2.1");
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  // No FMODTEMP.X2X is left beside AUTOEXEC.BAT, and the shell's COPY was
  // only recorded, so no ORBIT.BAK.
  EXPECT_EQ(Tree(hd_), Expected("tree.txt"));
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
  EXPECT_EQ(ReadBinaryFile((hd_ / "AUTOEXEC.BAT").string()), Expected("AUTOEXEC.BAT"));
  EXPECT_EQ(ReadBinaryFile((hd_ / "AUTOEXEC.OLD").string()), Expected("AUTOEXEC.OLD"));
  // run passes the text behind the program's name; shell gives COMMAND.COM
  // at the boot drive's root "/C " and the whole text.
  EXPECT_EQ(ReadBinaryFile((out_ / "SETSOUND.OUT").string()), Expected("SETSOUND.OUT"));
  EXPECT_EQ(ReadBinaryFile((out_ / "SHELL.OUT").string()), Expected("SHELL.OUT"));
  EXPECT_EQ(ReadBinaryFile((hd_ / "ORBIT.LOG").string()), WithCrLf(Expected("ORBIT.LOG.txt")));
  // The last chdir left the user in the data directory.
  EXPECT_EQ(run.dump.Text(1, 24, 31), "Installed. Now in C:\\ORBIT\\DATA");
}

TEST_F(InstallerScriptTest, AWrongDiskStopsBeforeAnythingIsCopied) {
  const RunResult run = Install("OTHER");
  EXPECT_EQ(run.exitStatus, 3);  // waiting in the label dialog
  EXPECT_NE(run.dump.Text(1, 17, 80).find("Disk label does not match: ORBIT2.1"), std::string::npos);
  // The log and the first directory are there (the 95 before the first
  // copy); nothing else: AUTOEXEC.BAT untouched, no backup, no program run.
  EXPECT_EQ(Tree(hd_), "AUTOEXEC.BAT\nCOMMAND.COM\nORBIT.LOG\nORBIT/\n");
  EXPECT_EQ(ReadBinaryFile((hd_ / "AUTOEXEC.BAT").string()), Expected("AUTOEXEC.OLD"));
  EXPECT_FALSE(fs::exists(out_ / "SETSOUND.OUT"));
  EXPECT_FALSE(fs::exists(out_ / "SHELL.OUT"));
}

}  // namespace
