// installers/startup.inst run headless on a scratch drive C:, as an author would
// run it: the edited AUTOEXEC.BAT, its backup, the activity log and what the
// two programs were given are compared with tests/golden/startup_script/.
#include <cstdlib>

#include "tests/support/startup_edit_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string Golden(const std::string& name) {
  std::ifstream in(std::string(SOURCE_DIR) + "/tests/golden/startup_script/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StartupEditScriptTest : public startup_testing::ScratchDisk {
 protected:
  void SetUp() override {
    ScratchDisk::SetUp();
    unsetenv("COMSPEC");  // the boot drive is C:
    image_ = HostPath("startup.img");
    testing_support::RunResult compiled = testing_support::RunProgram(
        MKINST_BINARY, {"compile", std::string(SOURCE_DIR) + "/installers/startup.inst", "-o", image_});
    ASSERT_EQ(compiled.exitStatus, 0) << compiled.stderrText;
    Write("c/AUTOEXEC.BAT", Golden("AUTOEXEC.BAT"));
    // The programs record their arguments, one "|" after each.
    WriteProgram("c/MYPROD/SETUP.EXE", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + HostPath("c/SETUP.OUT") + "'\necho >> '" +
                                           HostPath("c/SETUP.OUT") + "'\n");
    WriteProgram("c/COMMAND.COM", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + HostPath("c/SHELL.OUT") + "'\necho >> '" +
                                      HostPath("c/SHELL.OUT") + "'\n");
  }
  void WriteProgram(const std::string& relative, const std::string& text) {
    Write(relative, text);
    fs::permissions(HostPath(relative), fs::perms::owner_all, fs::perm_options::add);
  }
  std::string image_;
};

TEST_F(StartupEditScriptTest, TheEditedFileTheBackupTheLogAndTheProgramRunsAreAsExpected) {
  std::vector<std::string> args = {"--image", image_, "--keys", "<Enter>"};
  std::vector<std::string> drives = Drives();
  args.insert(args.end(), drives.begin(), drives.end());
  testing_support::RunResult run = testing_support::RunInstall(args);
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), Golden("AUTOEXEC.NEW"));
  EXPECT_EQ(Read("c/AUTOEXEC.OLD"), Golden("AUTOEXEC.BAT"));
  EXPECT_EQ(Read("c/INSTALL.LOG"), Golden("INSTALL.LOG"));
  EXPECT_EQ(Read("c/SETUP.OUT"), Golden("SETUP.OUT"));
  EXPECT_EQ(Read("c/SHELL.OUT"), Golden("SHELL.OUT"));
  EXPECT_FALSE(Exists("c/FMODTEMP.X2X"));
  // The script went on behind both programs.
  EXPECT_EQ(run.dump.Text(2, 4, 5), "Done.");
}

}  // namespace
