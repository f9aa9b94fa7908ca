// Script variables: the substitution every fetched text goes through, the
// boot drive from COMSPEC, and the opcodes that set variables.
#include <filesystem>

#include "format/opcodes.h"
#include "engine/variables.h"
#include "tests/support/screens_fixture.h"

using namespace base;
using namespace engine;

namespace {

using namespace screens_testing;
using testing_support::ImageBuilder;
namespace fs = std::filesystem;

// Drive C: is a scratch directory with a GAMES directory in it.
class VariablesTest : public InProcess {
 protected:
  // The directories must exist before the host starts, because StartAt maps drive C: onto root_.
  void SetUp() override {
    root_ = testing_support::MakeScratchDir("vars");
    fs::create_directories(root_ + "/GAMES/SUB");
    StartAt("C:\\");
  }
  // The host is shut down before its drive is removed. The error_code form of remove_all reports a
  // failure instead of throwing, so a leftover directory does not fail the test.
  void TearDown() override {
    InProcess::TearDown();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // A test may call this again to restart with another current directory or more options; the
  // drive mapping stays the same because root_ does.
  void StartAt(const std::string& cwd, std::vector<std::string> extra = {}) {
    std::vector<std::string> options = {"--drive", "C=" + root_, "--cwd", cwd};
    options.insert(options.end(), extra.begin(), extra.end());
    Start(options);
  }
  std::string root_;
};

// The rows fill these fields by position, so a new field must be added at the same place in each
// row. The std::string fields are those that some rows build by concatenation.
struct SubstitutionCase {
  const char* what;
  const char* cwd;
  const char* choice;
  const char* input;
  const char* boot;
  std::string user1;
  const char* user2;
  const char* user3;
  std::string line;
  std::string expected;
};

// The length is 9 + 9 + 57. With a value of 20 characters the line grows to 75 - 9 + 20 = 86, so
// the last 6 of the b's are cut and 51 remain. It must stay above kCases, which copies it during
// static initialisation.
const std::string k75 = std::string(9, 'a') + "$USERVAR1" + std::string(57, 'b');  // 75 characters

// The rows pin down three rules. Variables are replaced in a fixed order, so a name inside a value
// is expanded only if its turn comes later: $USERVAR1 inside $INPUTRESULT is, the reverse is not.
// Runs of backslashes shrink to one only when the finished line has a colon, which lets "C:\" be
// followed by "\GAMES". The result is cut at 80: a 79-character value followed by $USERVAR1 keeps
// just the "$" of that name.
const SubstitutionCase kCases[] = {
    {"name glued to text", "C:\\", "", "", "C:\\", "", "", "", "$BOOTDRIVEGAMES", "C:\\GAMES"},
    {"backslash after a root", "C:\\", "", "", "C:\\", "", "", "", "$BOOTDRIVE\\GAMES", "C:\\GAMES"},
    {"current path at the root", "C:\\", "", "", "", "", "", "", "$CURRENTPATH\\SETUP.DAT", "C:\\SETUP.DAT"},
    {"current path in a directory", "C:\\GAMES", "", "", "", "", "", "", "$CURRENTPATH\\SETUP.DAT",
     "C:\\GAMES\\SETUP.DAT"},
    {"current dir at the root", "C:\\", "", "", "", "", "", "", "[$CURRENTDIR]", "[]"},
    {"current dir below the root", "C:\\GAMES\\SUB", "", "", "", "", "", "", "$CURRENTDIR", "GAMES\\SUB"},
    {"current drive", "C:\\GAMES", "", "", "", "", "", "", "$CURRENTDRIVE$CURRENTDIR", "C:GAMES"},
    {"lower case is no name", "C:\\", "", "typed", "", "", "", "", "$inputresult", "$inputresult"},
    {"every occurrence", "C:\\", "", "", "", "AB", "", "", "$USERVAR1-$USERVAR1", "AB-AB"},
    {"later variable inside an earlier value", "C:\\", "", "x$USERVAR1y", "", "V", "", "", "$INPUTRESULT",
     "xVy"},
    {"earlier variable inside a later value stays", "C:\\", "", "I", "", "p$INPUTRESULTq", "", "", "$USERVAR1",
     "p$INPUTRESULTq"},
    {"values stand where their names stood", "C:\\GAMES", "c", "i", "D:\\", "1", "2", "3",
     "$USERVAR3$USERVAR2$USERVAR1$CURRENTDRIVE$BOOTDRIVE$INPUTRESULT$CHOICERESULT",
     "321C:D:\\ic"},
    {"cut at 80", "C:\\", "", "", "", "0123456789abcdefghij", "", "", k75,
     std::string(9, 'a') + "0123456789abcdefghij" + std::string(51, 'b')},
    {"double backslash kept without a colon", "C:\\", "", "", "", "", "", "", "A\\\\B", "A\\\\B"},
    {"backslash runs shrink with a colon", "C:\\", "", "", "", "", "", "", "C:A\\\\\\B", "C:A\\B"},
    {"colon from a value counts", "C:\\", "", "", "", "D:", "", "", "$USERVAR1\\\\X\\\\Y", "D:\\X\\Y"},
    {"no variables", "C:\\", "", "", "", "", "", "", "PLAIN TEXT $ $USER", "PLAIN TEXT $ $USER"},
    {"empty values vanish", "C:\\", "", "", "", "", "", "", "<$CHOICERESULT$USERVAR3>", "<>"},
    // A value holding its own name: the search goes on behind the value.
    {"value names itself", "C:\\", "", "$INPUTRESULT", "", "", "", "", "<$INPUTRESULT>", "<$INPUTRESULT>"},
    {"value names itself, twice in the line", "C:\\", "", "[$INPUTRESULT]", "", "", "", "",
     "a$INPUTRESULTb$INPUTRESULTc", "a[$INPUTRESULT]b[$INPUTRESULT]c"},
    {"value names itself twice", "C:\\", "", "", "", "", "$USERVAR2$USERVAR2", "", "$USERVAR2",
     "$USERVAR2$USERVAR2"},
    {"self-naming value cut at 80", "C:\\", "", "", "", std::string(70, 'v') + "$USERVAR1", "", "",
     "$USERVAR1$USERVAR1", std::string(70, 'v') + "$USERVAR1" + "$"},
    {"self-naming value then later variables", "C:\\", "", "$INPUTRESULT $USERVAR1", "", "one", "", "",
     "$INPUTRESULT", "$INPUTRESULT one"},
};

// Each row restarts the host, since the $CURRENT names take their values from its current
// directory. The other six values are all assigned every time, so nothing carries over from the
// row before.
TEST_F(VariablesTest, SubstitutionTable) {
  for (const SubstitutionCase& c : kCases) {
    StartAt(c.cwd);
    ScriptVariables& v = Vars();
    v.ChoiceResult = c.choice;
    v.InputResult = c.input;
    v.BootDrive = c.boot;
    v.UserVar1 = c.user1;
    v.UserVar2 = c.user2;
    v.UserVar3 = c.user3;
    EXPECT_EQ(SubstituteVariables(c.line).str(), c.expected) << c.what;
  }
}

// The value is the name with a T moved from its end to its front, so the T behind it in the line
// completes the name once more. After the second replacement no T is left behind the value, and
// the search finds nothing.
TEST_F(VariablesTest, ValuesThatRebuildANameStillEnd) {
  // Each replacement forms the name again from the value and the text
  // behind it; the line is bounded, so the search ends.
  Vars().InputResult = "T$INPUTRESUL";
  base::Text80 result = SubstituteVariables("$INPUTRESULTT");
  // $INPUTRESULTT -> T$INPUTRESULT -> TT$INPUTRESUL
  EXPECT_EQ(result, "TT$INPUTRESUL");
}

// The script shows when substitution happens. The second line sees the value stored by the first,
// and the third reads the old $USERVAR3 before the opcode overwrites it, giving "in" + "old".
TEST_F(VariablesTest, NextTextSubstitutesAtEachFetch) {
  ImageBuilder b;
  b.Add(format::op::SetUserVar1, {}, {"$CURRENTPATH"});
  b.Add(format::op::SetUserVar2, {}, {"[$USERVAR1]"});
  b.Add(format::op::SetUserVar3, {}, {"$INPUTRESULT$USERVAR3"});
  b.Add(format::op::BootDrive);
  b.Add(format::op::End);
  // This restart comes before the variables are set and the image is loaded, so the run uses the
  // GAMES directory rather than the root SetUp chose.
  StartAt("C:\\GAMES", {"--keys", "x"});
  Vars().InputResult = "in";
  Vars().UserVar3 = "old";
  LoadImage(b.Build());
  RunScript();
  EXPECT_EQ(Vars().UserVar1.str(), "C:\\GAMES");
  EXPECT_EQ(Vars().UserVar2.str(), "[C:\\GAMES]");  // stored substituted
  EXPECT_EQ(Vars().UserVar3.str(), "inold");
  EXPECT_EQ(Vars().BootDrive.size(), 3u);
}

// COMSPEC comes from the host environment, so these run the engine with one
// of their own.
TEST(BootDrive, ComesFromTheLastUpperCaseDriveRootInComspec) {
  ImageBuilder b;
  // This has to come before the text: $BOOTDRIVE is replaced when the text is fetched, so a later
  // opcode could not change what is shown.
  b.Add(format::op::BootDrive);
  b.Add(format::op::TextAt, {1, 1, 7, 0}, {"[$BOOTDRIVE]"});
  b.Add(format::op::End);
  // The image goes to a file because the interpreter runs in a separate process here, with a
  // COMSPEC that this process does not share.
  std::string image = SaveImage(b, "boot");
  std::string dumpPath = fs::path(image).parent_path().string() + "/dump";
  struct Case {
    std::vector<std::string> environment;
    const char* bootDrive;
  } cases[] = {
      {{"COMSPEC=D:\\DOS\\COMMAND.COM"}, "[D:\\]"},
      {{"COMSPEC=c:\\command.com"}, "[C:\\]"},
      {{"COMSPEC=A:\\COMMAND.COM;D:\\X"}, "[D:\\]"},
      {{"COMSPEC=Z:\\A;B:\\"}, "[Z:\\]"},
      {{"COMSPEC=D:COMMAND.COM"}, "[C:\\]"},
      {{"-u", "COMSPEC"}, "[C:\\]"},
  };
  for (const Case& c : cases) {
    // The row's words come first because env reads them as its own arguments, either an assignment
    // or "-u COMSPEC", before it reaches the program to run.
    std::vector<std::string> args = c.environment;
    args.insert(args.end(), {INSTALL_BINARY, "--headless", "--image", image, "--keys", "<Enter>", "--dump", dumpPath});
    testing_support::RunResult r = testing_support::RunProgram("/usr/bin/env", args);
    testing_support::Dump dump;
    ASSERT_TRUE(testing_support::ParseDump(ReadWhole(dumpPath), dump)) << c.environment[0];
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(dump.Text(1, 1, 5), c.bootDrive) << c.environment.back();
  }
}

}  // namespace
