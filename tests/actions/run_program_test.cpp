// Running programs: opcode 57 directly, opcode 115 through COMMAND.COM at
// the boot drive's root, the start errors and their dialogs.
#include <cstdlib>

#include "actions/run_program.h"
#include "engine/interpreter.h"
#include "format/opcodes.h"
#include "engine/script.h"
#include "engine/variables.h"
#include "tests/support/startup_edit_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using startup_testing::DialogCode;
using startup_testing::DialogTitle;
using testing_support::ImageBuilder;

struct CallCase {
  const char* text;
  bool shell;
  const char* program;
  std::string arguments;
};

TEST(ProgramCall, ProgramAndArgumentTextFromTheCommandText) {
  // With "/C " in front, 78 characters make 81, one more than fits, so the last x is cut off: 3 +
  // 77 = 80.
  const std::string long78(78, 'x');
  const CallCase cases[] = {
      {"SETUP.EXE /Q", false, "SETUP.EXE", "/Q"},
      {"   SETUP.EXE", false, "SETUP.EXE", ""},
      {"C:\\A.EXE  two  blanks ", false, "C:\\A.EXE", " two  blanks "},
      {"", false, "", ""},
      {"COPY A:\\X.TXT C:\\", true, "C:\\COMMAND.COM", "/C COPY A:\\X.TXT C:\\"},
      {"  dir /w", true, "C:\\COMMAND.COM", "/C dir /w"},
      // The argument text holds 80 characters, "/C " included.
      {long78.c_str(), true, "C:\\COMMAND.COM", ("/C " + long78).substr(0, 80)},
  };
  for (const CallCase& c : cases) {
    // Leading blanks are dropped and the program name ends at the next blank. Only that one blank
    // is used up: "C:\A.EXE  two  blanks " leaves " two  blanks " with its second blank and its
    // trailing one.
    actions::ProgramCall call = actions::ProgramCallFor(c.text, c.shell, "C:\\");
    EXPECT_EQ(call.program, c.program) << c.text;
    EXPECT_EQ(call.arguments, c.arguments) << c.text;
  }
  EXPECT_EQ(actions::ProgramCallFor("X", true, "D:\\").program, "D:\\COMMAND.COM");
}

TEST(ProgramCall, StartErrorsMapToTheirDialogCodes) {
  // Errors 2 and 3 share one dialog code and 8 has its own; the other errors listed keep their
  // number as the code.
  const std::pair<int16_t, int16_t> cases[] = {{2, 220}, {3, 220}, {8, 224}, {5, 5}, {11, 11}, {152, 152}};
  for (auto [error, code] : cases) EXPECT_EQ(actions::StartErrorCode(error), code) << error;
}

class RunProgramTest : public startup_testing::ScratchDisk {
 protected:
  void SetUp() override {
    ScratchDisk::SetUp();
    // Both write their arguments, one "|" after each, to C:\ARGS.OUT.
    WriteProgram("c/BIN/SHOWARGS.EXE", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + HostPath("c/ARGS.OUT") + "'\n");
    WriteProgram("c/COMMAND.COM", "#!/bin/sh\n{ printf C:; printf '%s|' \"$@\"; } > '" + HostPath("c/ARGS.OUT") + "'\n");
    fs::create_directories(HostPath("d"));
    WriteProgram("d/COMMAND.COM", "#!/bin/sh\n{ printf D:; printf '%s|' \"$@\"; } > '" + HostPath("c/ARGS.OUT") + "'\n");
    // A COMSPEC inherited from the host's environment would choose the boot drive, so it is
    // removed before each test, and again afterwards because a test may set it.
    unsetenv("COMSPEC");
  }
  void TearDown() override {
    unsetenv("COMSPEC");
    // RunHere interprets the script inside the test process, so its state would otherwise last
    // into the next test.
    ResetInterpreterState();
    ScratchDisk::TearDown();
  }
  void WriteProgram(const std::string& relative, const std::string& text) {
    Write(relative, text);
    // Without the execute permission the start would be refused, as it is for PLAIN.TXT below.
    fs::permissions(HostPath(relative), fs::perms::owner_all, fs::perm_options::add);
  }
  std::vector<std::string> WithD() const { return {"--drive", "D=" + HostPath("d")}; }
  // Runs in this process and not in a child, so that the variables and the video memory can be
  // read once the script has ended.
  void RunHere(const ImageBuilder& b) {
    Start("<Enter>", WithD());
    LoadImage(b.Build());
    RunScript();
  }
  static ImageBuilder RunScriptOf(uint8_t opcode, const std::string& text) {
    ImageBuilder b;
    b.Add(format::op::TextAt, {1, 1, 15, 1}, {"BEFORE"});
    b.Add(opcode, {}, {text});
    // This comes after the program start, so UserVar2 holds the text only if the script went on
    // past it.
    b.Add(format::op::SetUserVar2, {}, {"went on"});
    b.Add(format::op::End);
    return b;
  }
};

TEST_F(RunProgramTest, OpcodeRunDirectRunsTheProgramWithItsArgumentsAndGoesOn) {
  // The blanks before the program and the two between its arguments leave no trace: the program
  // receives exactly two arguments, which it writes as "/Q|two|".
  RunHere(RunScriptOf(format::op::RunDirect, "  C:\\BIN\\SHOWARGS.EXE /Q  two"));
  EXPECT_EQ(Read("c/ARGS.OUT"), "/Q|two|");
  EXPECT_EQ(Vars().UserVar2.str(), "went on");
  // The screen is neither cleared before nor after: the program's output
  // is the host's affair, the engine's screen stays as the script left it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(platform::VideoMemory(platform::kColourSegment)), 1), "B");
}

TEST_F(RunProgramTest, TheExitCodeOfAProgramThatRanIsNotLookedAt) {
  // The program starts properly and then fails by itself, which must not be taken for a start
  // error.
  WriteProgram("c/FAILS.EXE", "#!/bin/sh\nexit 7\n");
  RunHere(RunScriptOf(format::op::RunDirect, "C:\\FAILS.EXE"));
  EXPECT_EQ(Vars().UserVar2.str(), "went on");
}

TEST_F(RunProgramTest, OpcodeRunShellRunsCommandComAtTheBootDriveRoot) {
  struct Case {
    const char* comspec;  // nullptr: unset
    const char* expected;
    const char* bootDrive;
  } cases[] = {
      {nullptr, "C:/C|COPY|A:\\X.TXT|C:\\|", "C:\\"},
      // The boot drive's root, whatever directory COMSPEC names.
      {"D:\\DOS\\COMMAND.COM", "D:/C|COPY|A:\\X.TXT|C:\\|", "D:\\"},
      {"C:\\COMMAND.COM", "C:/C|COPY|A:\\X.TXT|C:\\|", "C:\\"},
  };
  for (const Case& c : cases) {
    // The variable has to be set before the run, since the run works out the boot drive from it.
    // With no COMSPEC the boot drive is C:\.
    if (c.comspec) setenv("COMSPEC", c.comspec, 1);
    else unsetenv("COMSPEC");
    RunHere(RunScriptOf(format::op::RunShell, "COPY A:\\X.TXT C:\\"));
    EXPECT_EQ(Read("c/ARGS.OUT"), c.expected) << (c.comspec ? c.comspec : "no COMSPEC");
    // Set by the run, though the script never asked for it.
    EXPECT_EQ(Vars().BootDrive.str(), c.bootDrive);
    EXPECT_EQ(Vars().UserVar2.str(), "went on");
  }
}

struct StartFailure {
  const char* what;
  uint8_t opcode;
  const char* text;
  const char* title;
  const char* code;
  bool retry;
};

TEST_F(RunProgramTest, StartErrorsShowTheirDialogAndAQuitEndsTheRun) {
  // The two files fail for opposite reasons. NOFORMAT.EXE may be executed but has no interpreter
  // line, which gives error 11; PLAIN.TXT has the line but was written without the execute
  // permission, which gives error 5.
  WriteProgram("c/NOFORMAT.EXE", "no interpreter line\n");
  Write("c/PLAIN.TXT", "#!/bin/sh\n");
  const StartFailure cases[] = {
      {"a missing program", format::op::RunDirect, "C:\\NOPE.EXE /Q", "Cannot locate program: C:\\NOPE.EXE", "220", true},
      {"a missing directory", format::op::RunDirect, "C:\\NODIR\\X.EXE", "Cannot locate program: C:\\NODIR\\X.EXE", "220",
       true},
      {"no shell at the boot drive's root", format::op::RunShell, "DIR", "Cannot locate program: C:\\COMMAND.COM", "220",
       true},
      {"a file that is no program", format::op::RunDirect, "C:\\PLAIN.TXT", "Access denied", "5", false},
      {"a program the host cannot start", format::op::RunDirect, "C:\\NOFORMAT.EXE", "Unrecognized Error", "11", false},
  };
  for (const StartFailure& c : cases) {
    // The fixture puts a shell at C:\, so it must go for this case. The cases after it start their
    // programs directly and do not need it.
    if (c.opcode == format::op::RunShell) fs::remove(HostPath("c/COMMAND.COM"));
    testing_support::RunResult shown = RunChild(RunScriptOf(c.opcode, c.text), "");
    ASSERT_EQ(shown.exitStatus, 3) << c.what;
    EXPECT_NE(DialogTitle(shown.dump).find(c.title), std::string::npos) << c.what << ": " << DialogTitle(shown.dump);
    // Only as many characters as the expected code has are compared, so whatever follows it in the
    // dialog does not matter.
    EXPECT_EQ(DialogCode(shown.dump).substr(0, std::string(c.code).size()), c.code) << c.what;
    // ENTER retries where the dialog offers it (and fails again); ESC quits.
    testing_support::RunResult again = RunChild(RunScriptOf(c.opcode, c.text), "<Enter>");
    EXPECT_EQ(again.exitStatus, 3) << c.what;
    // One check serves both kinds of dialog: where ENTER retries, the start fails again and brings
    // the same dialog back; where it does not, the first dialog is still there.
    EXPECT_EQ(DialogTitle(again.dump).find(c.title) != std::string::npos, true) << c.what;
    // After a retry a second dialog is waiting, so ESC has to follow ENTER; without a retry ESC
    // answers the first one.
    testing_support::RunResult quit = RunChild(RunScriptOf(c.opcode, c.text), c.retry ? "<Enter><Esc>" : "<Esc>");
    EXPECT_EQ(quit.exitStatus, 0) << c.what;
    // The script wrote BEFORE in this row before the start, so a blank row shows that quitting
    // clears the screen.
    EXPECT_EQ(quit.dump.Text(1, 1, 80), std::string(80, ' ')) << c.what;
  }
}

}  // namespace
