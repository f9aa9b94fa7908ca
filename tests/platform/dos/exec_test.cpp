// Load and execute, and the environment.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "tests/support/dos_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs small shell scripts through DosExec and judges them by the status returned and the files
// they leave. SetUp puts the scripts on drive C: and starts the host in C:\WORK, so a test can
// tell the child's directory from the program's. The scripts write their results beside the
// drive's directory, by host path. The last test needs no drives and looks up variables only.
class DosExecTest : public dos_testing::ScratchDrives {
 protected:
  void SetUp() override {
    ScratchDrives::SetUp();
    // Writes its arguments, one "|" after each, and the directory it runs in.
    WriteProgram("c/BIN/SHOWARGS.EXE",
                 "#!/bin/sh\nprintf '%s|' \"$@\" > '" + HostPath("args.out") + "'\npwd -P >> '" +
                     HostPath("args.out") + "'\n");
    // Written without WriteProgram, so it gets no execute permission and serves as the file that
    // may not be run.
    Write("c/BIN/PLAIN.TXT", "#!/bin/sh\nexit 0\n");
    // May be executed but has no format the system can start, which gives status 11 below.
    WriteProgram("c/BIN/NOFORMAT.EXE", "no interpreter line\n");
    fs::create_directories(HostPath("c/WORK"));
    Start({"--cwd", "C:\\WORK"});
  }

  void WriteProgram(const std::string& relative, const std::string& text) {
    Write(relative, text);
    fs::permissions(HostPath(relative), fs::perms::owner_all, fs::perm_options::add);
  }
};

TEST_F(DosExecTest, TheProgramRunsWithTheTailSplitAtBlanks) {
  // Runs of blanks and tabs separate arguments, and the blank at the end adds no empty one.
  EXPECT_EQ(platform::DosExec("C:\\BIN\\SHOWARGS.EXE", "/Q  two\tthree "), 0);
  EXPECT_EQ(Read("args.out"), "/Q|two|three|" + HostPath("c/WORK") + "\n");
  EXPECT_EQ(platform::DosExec("c:\\bin\\showargs.exe", ""), 0);
  EXPECT_EQ(Read("args.out"), "|" + HostPath("c/WORK") + "\n");  // printf with no arguments prints one "|"
  // A bare program name is looked up in the current directory, which is also where the child then
  // runs.
  platform::DosChangeDirectory("\\BIN");
  EXPECT_EQ(platform::DosExec("SHOWARGS.EXE", "x"), 0);
  EXPECT_EQ(Read("args.out"), "x|" + HostPath("c/BIN") + "\n");
}

TEST_F(DosExecTest, AHostProgramCopiedOntoADriveRuns) {
  if (!fs::exists("/bin/true")) GTEST_SKIP() << "no /bin/true on this host";
  fs::copy_file("/bin/true", HostPath("c/TRUE.EXE"));
  EXPECT_EQ(platform::DosExec("C:\\TRUE.EXE", "ignored arguments"), 0);
}

TEST_F(DosExecTest, StartFailuresGiveDosErrors) {
  const std::pair<const char*, platform::Status> cases[] = {
      {"C:\\BIN\\NOPE.EXE", platform::kFileNotFound},
      {"C:\\NODIR\\SETUP.EXE", platform::kPathNotFound},
      {"Q:\\SETUP.EXE", platform::kPathNotFound},
      {"C:\\BIN\\PLAIN.TXT", platform::kAccessDenied},
      {"C:\\BIN", platform::kAccessDenied},
      {"LPT1", platform::kAccessDenied},
      {"C:\\BIN\\NOFORMAT.EXE", 11},
  };
  for (const auto& [program, status] : cases) EXPECT_EQ(platform::DosExec(program, "x"), status) << program;
  EXPECT_FALSE(Exists("args.out"));
}

extern "C" void IgnoreSignal(int) {}

// The engine's break handling is out of the way while the child runs: the
// child gets the default Ctrl-C (an interrupted child ends), and the
// engine's handler is back afterwards.
TEST_F(DosExecTest, TheChildHasTheSystemsCtrlCAndTheEngineGetsItsOwnBack) {
  // The shell interrupts itself. If the child had inherited an ignored Ctrl-C, it would go on and
  // write "survived".
  WriteProgram("c/BREAK.EXE", "#!/bin/sh\nkill -INT $$\necho survived > '" + HostPath("break.out") + "'\n");
  auto previous = std::signal(SIGINT, IgnoreSignal);
  // The status tells whether the program started; a child ended by a signal still gives 0.
  EXPECT_EQ(platform::DosExec("C:\\BREAK.EXE", ""), 0);
  // std::signal returns the handler it replaces, so this one call checks that the handler came
  // back and restores the earlier one.
  EXPECT_EQ(std::signal(SIGINT, previous), IgnoreSignal);
  EXPECT_FALSE(Exists("break.out"));
}

TEST(DosEnvironment, VariablesComeFromTheHostEnvironment) {
  const char* path = std::getenv("PATH");
  EXPECT_EQ(platform::DosGetEnv("PATH"), path == nullptr ? "" : path);
  // An unset variable reads as an empty string, the same as one set to nothing.
  EXPECT_EQ(platform::DosGetEnv("INSTALL_TEST_SURELY_UNSET_VARIABLE"), "");
}

}  // namespace
