// installers/screens.inst, the script that uses every screen, input, variable,
// menu and check opcode, run headless along its paths.
#include "tests/support/screens_fixture.h"

namespace {

using namespace screens_testing;
using testing_support::RunInstall;
using testing_support::RunResult;

// The script is compiled once for the suite, and every test replays that one image from the banner
// with keys of its own. No test builds on where another left the script.
class ScreensScript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = testing_support::MakeScratchDir("screens-script");
    image_ = dir_ + "/screens.img";
    RunResult compiled =
        testing_support::RunProgram(MKINST_BINARY, {"compile", std::string(SOURCE_DIR) + "/installers/screens.inst", "-o", image_});
    ASSERT_EQ(compiled.exitStatus, 0) << compiled.stdoutText << compiled.stderrText;
  }
  // The options in `extra` go behind the defaults, so a test that passes --free C=1000 gives the
  // option twice and counts on the later one winning over the 100000000 bytes set here.
  static RunResult Run(const std::string& keys, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--image", image_, "--keys", keys, "--free", "C=100000000"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunInstall(args);
  }
  // Each row is searched by itself, so a text that runs over the end of a row is not found. Where
  // the text stands is not checked either.
  static bool Shows(const RunResult& r, const std::string& text) {
    for (const std::string& row : r.dump.rows)
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  static std::string dir_, image_;
};
std::string ScreensScript::dir_, ScreensScript::image_;

// Banner, welcome, source (C:\ as offered), destination (C:\DEMO).
const std::string kToTheMenu = "<Enter><Enter><Enter><Enter>";

TEST_F(ScreensScript, TheWelcomeScreenHasTitleStatusAndTwoWindows) {
  RunResult r = Run("<Enter>");
  // Status 3 means the fed keys ran out while the script still waited for one. Here the only Enter
  // answers the banner, so the dump shows the welcome screen.
  ASSERT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.dump.Text(1, 1, 28), "  Screens of an installation");
  EXPECT_EQ(r.dump.Attribute(1, 1), 0x30);
  EXPECT_EQ(r.dump.Text(1, 25, 28), "  ENTER continue   ESC leave");
  EXPECT_EQ(r.dump.Text(9, 4, 11), "  Welcome  ");
  EXPECT_TRUE(Shows(r, "Boot drive: C:\\"));
  EXPECT_EQ(r.dump.Attribute(17, 8), 0x3F);  // white on cyan, in the inner window
}

TEST_F(ScreensScript, EscOnTheWelcomeScreenEnds) {
  RunResult r = Run("<Enter><Esc>");
  EXPECT_EQ(r.exitStatus, 0);
  // A whole blank row in the middle of the screen shows that the windows are gone, not just that
  // the program ended.
  EXPECT_EQ(r.dump.Text(1, 12, 80), std::string(80, ' '));
}

// Three Rights step over C:\, typing gives C:\XSRC, four Lefts go back onto the X and Del removes
// it, leaving C:\SRC. The next Enter takes C:\DEMO as offered, and one Down moves the choice from
// FULL to MINIMAL.
TEST_F(ScreensScript, TypedPathsAndTheChoiceMakeTheSummary) {
  // Source: C:\ becomes C:\SRC; Ins then Backspace take a typed D away again.
  RunResult r = Run("<Enter><Enter><Right><Right><Right>XSRC<Left><Left><Left><Left><Del><Home><Ins>D<BS><Enter>"
                    "<Enter><Down><Enter>");
  ASSERT_EQ(r.exitStatus, 3);
  EXPECT_TRUE(Shows(r, "From:  C:\\SRC"));
  EXPECT_TRUE(Shows(r, "To:    C:\\DEMO"));
  EXPECT_TRUE(Shows(r, "Kind:  MINIMAL"));
  // The row menu: Install highlighted in black on yellow.
  EXPECT_EQ(r.dump.Text(12, 14, 15), "    Install    ");
  // Yellow is 14, and 14 & 7 is 6, which in the upper half of the byte gives 0x60.
  EXPECT_EQ(r.dump.Attribute(12, 14), 0x60);  // a background keeps bits 0-2
}

TEST_F(ScreensScript, EscOnAPromptStartsTheScriptOver) {
  RunResult r = Run("<Enter><Enter><Esc>");
  ASSERT_EQ(r.exitStatus, 3);
  EXPECT_TRUE(Shows(r, "This script shows every screen"));
}

TEST_F(ScreensScript, AMenuTargetIsACallThatReturnsBehindTheMenu) {
  RunResult details = Run(kToTheMenu + "<Down><Down><Enter>");
  ASSERT_EQ(details.exitStatus, 3);
  EXPECT_TRUE(Shows(details, "carries a target"));
  // One more Enter leaves the details. The summary then still says FULL, so the third entry
  // changed no choice and the script went on behind the menu.
  RunResult back = Run(kToTheMenu + "<Down><Down><Enter><Enter>");
  EXPECT_TRUE(Shows(back, "Kind:  FULL, after the details"));
}

// The first Enter behind kToTheMenu takes the first kind. In the row menu that follows, no Right
// means install, one means change and two mean leave.
TEST_F(ScreensScript, InstallEndsNormallyAndLeaveEndsAtOnce) {
  RunResult install = Run(kToTheMenu + "<Enter><Enter><Enter>");
  EXPECT_EQ(install.exitStatus, 0);
  EXPECT_TRUE(install.dump.cursorShown);
  RunResult leave = Run(kToTheMenu + "<Enter><Right><Right><Enter>");
  EXPECT_EQ(leave.exitStatus, 0);
  RunResult change = Run(kToTheMenu + "<Enter><Right><Enter>");  // back to the start
  EXPECT_EQ(change.exitStatus, 3);
  EXPECT_TRUE(Shows(change, "This script shows every screen"));
}

TEST_F(ScreensScript, FailedChecksShowTheirDialogAndQuit) {
  RunResult space = Run(kToTheMenu, {"--free", "C=1000"});
  ASSERT_EQ(space.exitStatus, 3);
  EXPECT_TRUE(Shows(space, "Not enough free space on disk"));
  // The drive has 1000 bytes free, so the 5000000 in the dialog is the amount asked for, not the
  // amount found.
  EXPECT_EQ(space.dump.Text(68, 17, 7), "5000000");
  RunResult dos = Run(kToTheMenu + "<Esc>", {"--dos-version", "3.20"});
  EXPECT_EQ(dos.exitStatus, 0);
  // The same check without the Esc: the run ends while the dialog still waits, which keeps it on
  // the screen for the dump.
  RunResult dosShown = Run(kToTheMenu, {"--dos-version", "3.20"});
  EXPECT_TRUE(Shows(dosShown, "Incompatible DOS version"));
  // A destination on a drive that does not exist.
  RunResult noDrive = Run("<Enter><Enter><Enter>Q<Enter>");
  ASSERT_EQ(noDrive.exitStatus, 3);
  EXPECT_TRUE(Shows(noDrive, "Access denied"));
  // 5 is the DOS error code for "access denied", shown in the dialog beside its text.
  EXPECT_EQ(noDrive.dump.Text(74, 22, 1), "5");
}

}  // namespace
