// Program starts that fail (the DOS layer's fault injection): a start that
// fails once is tried again after ENTER, and too little memory offers only
// quitting.
#include <filesystem>
#include <string>
#include <vector>

#include "format/opcodes.h"
#include "tests/support/startup_edit_fixture.h"

namespace {

namespace fs = std::filesystem;
using startup_testing::DialogCode;
using startup_testing::DialogTitle;
using testing_support::ImageBuilder;

class RunProgramFaultTest : public startup_testing::ScratchDisk {
 protected:
  void SetUp() override {
    ScratchDisk::SetUp();
    // The program is a host shell script that creates c/RAN, so the tests can tell from that file
    // whether it was really started. It needs the execute permission added below.
    Write("c/OK.EXE", "#!/bin/sh\ntouch '" + HostPath("c/RAN") + "'\n");
    fs::permissions(HostPath("c/OK.EXE"), fs::perms::owner_all, fs::perm_options::add);
  }
  static ImageBuilder RunScript() {
    ImageBuilder b;
    b.Add(format::op::RunDirect, {}, {"C:\\OK.EXE"});
    b.Add(format::op::TextAt, {1, 1, 7, 0}, {"went on"});
    b.Add(format::op::End);
    return b;
  }
};

TEST_F(RunProgramFaultTest, AStartThatFailsOnceIsRetriedOnEnter) {
  const std::vector<std::string> fault = {"--fault", "exec:1:2"};
  testing_support::RunResult shown = RunChild(RunScript(), "", fault);
  // No keys are given, so the run ends with status 3 while the dialog still waits, and the dump
  // shows that dialog.
  ASSERT_EQ(shown.exitStatus, 3);
  EXPECT_NE(DialogTitle(shown.dump).find("Cannot locate program: C:\\OK.EXE"), std::string::npos);
  EXPECT_FALSE(Exists("c/RAN"));
  // Each child run begins with the fault unspent. Here the first start fails again, ENTER closes
  // the dialog and the second start succeeds, so both c/RAN and the script's next text appear.
  testing_support::RunResult retried = RunChild(RunScript(), "<Enter>", fault);
  EXPECT_EQ(retried.exitStatus, 0);
  EXPECT_EQ(retried.dump.Text(1, 1, 7), "went on");
  EXPECT_TRUE(Exists("c/RAN"));
}

TEST_F(RunProgramFaultTest, TooLittleMemoryOffersOnlyQuitting) {
  const std::vector<std::string> fault = {"--fault", "exec:1:8"};
  testing_support::RunResult shown = RunChild(RunScript(), "<Enter>", fault);
  ASSERT_EQ(shown.exitStatus, 3);  // ENTER does not close it
  EXPECT_NE(DialogTitle(shown.dump).find("Out of memory"), std::string::npos);
  EXPECT_EQ(DialogCode(shown.dump), "224");
  testing_support::RunResult quit = RunChild(RunScript(), "<Esc>", fault);
  EXPECT_EQ(quit.exitStatus, 0);
  // Seven blanks where "went on" would stand show that quitting ended the script before its next
  // opcode.
  EXPECT_EQ(quit.dump.Text(1, 1, 7), "       ");
  EXPECT_FALSE(Exists("c/RAN"));
}

}  // namespace
