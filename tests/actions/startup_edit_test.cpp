// The start-up file edit on a scratch disk: the 66 block as the engine
// reads it, the result and the log lines, DOS line ends, the backup, and
// the failures, each of which must leave the user's file whole.
#include <sys/stat.h>

#include "actions/startup_edit.h"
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

// One line of each kind: one that stays, a PATH statement, and one that the pattern MOUSE matches.
// It is compared byte for byte, so a changed line end shows too.
constexpr char kOriginal[] = "@ECHO OFF\r\nPATH C:\\DOS\r\nC:\\UTIL\\MOUSE.COM\r\n";

struct Item {
  uint8_t opcode;
  std::string text;
};

// Wraps the items in a block and sets UserVar2 behind it, so that a test can tell whether the
// script went on after the block.
ImageBuilder EditScript(const std::vector<Item>& items) {
  ImageBuilder b;
  b.Add(format::op::EditBlock);
  for (const Item& item : items) b.Add(item.opcode, {}, {item.text});
  b.Add(format::op::EditEnd);
  b.Add(format::op::SetUserVar2, {}, {"after the block"});
  b.Add(format::op::End);
  return b;
}

// The items of the worked example: file, backup, prefix, one pattern, one
// directory for PATH.
std::vector<Item> ExampleItems() {
  return {{format::op::EditFile, "C:\\AUTOEXEC.BAT"},
          {format::op::EditBackup, "AUTOEXEC.OLD"},
          {format::op::EditPrefix, "REM"},
          {format::op::EditDisable, "MOUSE"},
          {format::op::EditPath, "C:\\TOOLS"}};
}

// RunHere leaves the variables, files and log to be looked at in this process. Where the keys are
// to run out at a dialog the tests use RunChild, because the program then ends with status 3 and
// its dump shows the dialog.
class StartupEditTest : public startup_testing::ScratchDisk {
 protected:
  // Runs the script in this process (the banner takes one key).
  void RunHere(const ImageBuilder& b, const std::string& keys = "") {
    Start("<Enter>" + keys);
    LoadImage(b.Build());
    RunScript();
  }
  void TearDown() override {
    // The interpreter's state outlives RunHere, which lets a test read Vars() after the run, so it
    // is cleared here and not there.
    ResetInterpreterState();
    ScratchDisk::TearDown();
  }
};

// The log has the backup first, then the modified file, then what was done to its lines; the
// addition to PATH leaves no log line of its own.
TEST_F(StartupEditTest, TheWorkedExampleGivesExactlyItsResultAndLog) {
  Write("c/AUTOEXEC.BAT", kOriginal);
  RunHere(EditScript(ExampleItems()));
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), "@ECHO OFF\r\nPATH C:\\DOS;C:\\TOOLS;\r\nREM C:\\UTIL\\MOUSE.COM\r\n");
  EXPECT_EQ(Read("c/AUTOEXEC.OLD"), kOriginal);
  EXPECT_FALSE(Exists("c/FMODTEMP.X2X"));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Backup file: C:\\AUTOEXEC.BAT TO: C:\\AUTOEXEC.OLD",
                                                  "Modified file: C:\\AUTOEXEC.BAT",
                                                  "Disable line: C:\\UTIL\\MOUSE.COM"}));
  EXPECT_EQ(Vars().UserVar2.str(), "after the block");
}

TEST_F(StartupEditTest, TheBackupCarriesTheFilesDateAndTime) {
  Write("c/AUTOEXEC.BAT", kOriginal);
  // At 400 days back, a backup stamped with the time of the copy would miss by far more than the
  // two seconds allowed below.
  fs::last_write_time(HostPath("c/AUTOEXEC.BAT"), fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  auto stamp = fs::last_write_time(HostPath("c/AUTOEXEC.BAT"));
  RunHere(EditScript(ExampleItems()));
  // DOS stamps count two seconds.
  auto difference = fs::last_write_time(HostPath("c/AUTOEXEC.OLD")) - stamp;
  EXPECT_LE(std::chrono::abs(difference), std::chrono::seconds(2));
}

// With no change asked for, the file is still read as DOS text and written anew: LF, a bare CR and
// CR LF each end a line and come back as CR LF. Ctrl-Z is the DOS mark for the end of a text.
TEST_F(StartupEditTest, AFileAndEndAloneRewriteTheLinesTheDosWay) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"CR LF stays", "A\r\nB\r\n", "A\r\nB\r\n"},
      {"LF, a bare CR and no end on the last line", "A\nB\rC", "A\r\nB\r\nC\r\n"},
      {"Ctrl-Z and what follows it are dropped", "A\r\nB\r\n\x1a\r\nGARBAGE", "A\r\nB\r\n"},
      {"an empty file stays empty", "", ""},
      {"empty lines stay", "\r\n\r\nX\r\n", "\r\n\r\nX\r\n"},
  };
  for (const Case& c : cases) {
    Write("c/X.BAT", c.before);
    RunHere(EditScript({{format::op::EditFile, "C:\\X.BAT"}}));
    EXPECT_EQ(Read("c/X.BAT"), c.after) << c.what;
    // Exactly one line is expected in each round, so the log must start anew with each run; the
    // empty file is logged as modified too.
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Modified file: C:\\X.BAT"}) << c.what;
    EXPECT_FALSE(Exists("c/FMODTEMP.X2X")) << c.what;
  }
}

TEST_F(StartupEditTest, AddedLinesComeFirstAndLastFourOfEachInScriptOrder) {
  Write("c/AUTOEXEC.BAT", "ECHO ONE\r\nMOUSE\r\n");
  std::vector<Item> items = {{format::op::EditFile, "C:\\AUTOEXEC.BAT"}, {format::op::EditPrefix, "REM"}, {format::op::EditDisable, "mouse"}};
  for (int i = 1; i <= 5; ++i) items.push_back({format::op::EditAddFirst, "FIRST " + std::to_string(i)});
  for (int i = 1; i <= 5; ++i) items.push_back({format::op::EditAddLast, "LAST " + std::to_string(i)});
  RunHere(EditScript(items));
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"),
            "FIRST 1\r\nFIRST 2\r\nFIRST 3\r\nFIRST 4\r\nECHO ONE\r\nREM MOUSE\r\nLAST 1\r\nLAST 2\r\nLAST 3\r\nLAST 4\r\n");
  // The log follows the file from top to bottom, so the disabled line stands between the two
  // groups of added ones, and it is given without its prefix.
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"Modified file: C:\\AUTOEXEC.BAT", "Added line: FIRST 1", "Added line: FIRST 2",
                                      "Added line: FIRST 3", "Added line: FIRST 4", "Disable line: MOUSE",
                                      "Added line: LAST 1", "Added line: LAST 2", "Added line: LAST 3",
                                      "Added line: LAST 4"}));
}

TEST_F(StartupEditTest, InstructionsInsideTheBlockAreNotRunAndVariablesAreSubstituted) {
  Write("c/AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
  ImageBuilder b;
  b.Add(format::op::SetUserVar1, {}, {"C:\\GAME"});
  b.Add(format::op::EditBlock);
  b.Add(format::op::EditFile, {}, {"C: \\AUTO EXEC.BAT"});
  b.Add(format::op::SetUserVar3, {}, {"run inside the block"});
  // Stands for C:\GAME, the value set before the block; the edit must get the value and not the
  // variable's name.
  b.Add(format::op::EditPath, {}, {"$USERVAR1"});
  b.Add(format::op::EditBlock);  // blocks do not nest: passed over
  // This one end closes the block. Had the second EditBlock opened a block of its own, the end
  // would close just that one, and the assignment to UserVar2 would be passed over as well.
  b.Add(format::op::EditEnd);
  b.Add(format::op::SetUserVar2, {}, {"after the block"});
  b.Add(format::op::End);
  RunHere(b);
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), "PATH C:\\DOS;C:\\GAME;\r\n");
  EXPECT_EQ(Vars().UserVar3.str(), "");
  EXPECT_EQ(Vars().UserVar2.str(), "after the block");
}

TEST_F(StartupEditTest, ALongLineIsCutAndARepeatedEditLeavesThePathAsItIs) {
  // 300 characters, of which the edit keeps 255; the last 45 are lost.
  std::string longLine = "ECHO " + std::string(295, 'x');
  Write("c/AUTOEXEC.BAT", longLine + "\r\nPATH C:\\DOS\r\n");
  // There is no backup item, so the repeated runs meet no question about an existing backup and
  // need no further keys.
  ImageBuilder b = EditScript({{format::op::EditFile, "C:\\AUTOEXEC.BAT"}, {format::op::EditPath, "C:\\TOOLS"}});
  RunHere(b);
  const std::string once = longLine.substr(0, 255) + "\r\nPATH C:\\DOS;C:\\TOOLS;\r\n";
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), once);
  // The first result is stable: a line of 255 characters is not cut again, and C:\TOOLS is found
  // on the PATH.
  RunHere(b);
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), once);
  // The same place written another way is the same directory.
  RunHere(EditScript({{format::op::EditFile, "C:\\AUTOEXEC.BAT"}, {format::op::EditPath, "c:\\tools\\"}}));
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), once);
}

TEST_F(StartupEditTest, APathLineWithNoRoomForTheWholeDirectoryStaysAsItWas) {
  const std::string full = "PATH C:\\" + std::string(240, 'D');  // 248 characters: ";C:\TOOLS;" needs 10
  const std::string room = "PATH C:\\" + std::string(237, 'D');  // 245: just fits
  // Both lines are in one file, which shows that the refused addition on the first does not keep
  // the second from getting its own.
  Write("c/AUTOEXEC.BAT", full + "\r\n" + room + "\r\n");
  RunHere(EditScript({{format::op::EditFile, "C:\\AUTOEXEC.BAT"}, {format::op::EditPath, "C:\\TOOLS"}}));
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), full + "\r\n" + room + ";C:\\TOOLS;\r\n");
}

// The new content is written to another file that then takes the old one's place, so the host's
// spelling of the name and the permissions do not stay by themselves; the edit has to carry them
// over.
TEST_F(StartupEditTest, TheFileKeepsItsHostNameAndPermissions) {
  Write("c/autoexec.bat", "PATH C:\\DOS\n");
  // A newly created text file does not normally have this bit, so finding it afterwards shows that
  // the permissions were taken from the old file.
  fs::permissions(HostPath("c/autoexec.bat"), fs::perms::owner_exec, fs::perm_options::add);
  RunHere(EditScript({{format::op::EditFile, "C:\\AUTOEXEC.BAT"}, {format::op::EditPath, "C:\\TOOLS"}}));
  EXPECT_EQ(Read("c/autoexec.bat"), "PATH C:\\DOS;C:\\TOOLS;\r\n");
  EXPECT_FALSE(Exists("c/AUTOEXEC.BAT"));
  EXPECT_NE(fs::status(HostPath("c/autoexec.bat")).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(StartupEditTest, AnExistingBackupIsReplacedOnlyOnYes) {
  struct Case {
    const char* key;
    const char* backupAfter;
  } cases[] = {{"y", kOriginal}, {"n", "OLD BACKUP\r\n"}};
  for (const Case& c : cases) {
    Write("c/AUTOEXEC.BAT", kOriginal);
    Write("c/AUTOEXEC.OLD", "OLD BACKUP\r\n");
    RunHere(EditScript(ExampleItems()), c.key);
    EXPECT_EQ(Read("c/AUTOEXEC.OLD"), c.backupAfter) << c.key;
    // Either way the edit goes on, and the log names the backup.
    EXPECT_EQ(Read("c/AUTOEXEC.BAT"), "@ECHO OFF\r\nPATH C:\\DOS;C:\\TOOLS;\r\nREM C:\\UTIL\\MOUSE.COM\r\n") << c.key;
    EXPECT_EQ(LogLines().at(0), "Backup file: C:\\AUTOEXEC.BAT TO: C:\\AUTOEXEC.OLD") << c.key;
    EXPECT_FALSE(Exists("c/FMODTEMP.X2X")) << c.key;
  }
}

// --- Failures: shown while the dialog waits, then the state after a quit.

TEST_F(StartupEditTest, AMissingFileAsksForItAndAQuitLeavesNoTemporaryFile) {
  // The titles differ because with a backup the copy opens the file before the edit itself does,
  // and the copy's dialog gives the whole path instead of the bare name.
  struct Case {
    const char* what;
    std::vector<Item> items;
    const char* title;
  } cases[] = {
      {"without a backup: the file's name", {{format::op::EditFile, "C:\\AUTOEXEC.BAT"}}, "Cannot locate file: AUTOEXEC.BAT"},
      {"with a backup: the backup copy's source", ExampleItems(), "Cannot locate file: C:\\AUTOEXEC.BAT"},
  };
  for (const Case& c : cases) {
    testing_support::RunResult shown = RunChild(EditScript(c.items), "");
    ASSERT_EQ(shown.exitStatus, 3) << c.what;
    EXPECT_NE(DialogTitle(shown.dump).find(c.title), std::string::npos) << c.what << ": " << DialogTitle(shown.dump);
    EXPECT_EQ(DialogCode(shown.dump).substr(0, 1), "2") << c.what;
    // ENTER retries (the file is still missing), ESC quits.
    testing_support::RunResult quit = RunChild(EditScript(c.items), "<Enter><Esc>");
    EXPECT_EQ(quit.exitStatus, 0) << c.what;
    EXPECT_EQ(quit.dump.Text(1, 17, 80), std::string(80, ' ')) << c.what;
    // Without a backup the temporary file is created before the missing file is opened, so the
    // quit has to remove it.
    EXPECT_FALSE(Exists("c/FMODTEMP.X2X")) << c.what;
    EXPECT_FALSE(Exists("c/AUTOEXEC.BAT")) << c.what;
    EXPECT_FALSE(Exists("c/AUTOEXEC.OLD")) << c.what;
  }
}

// The edit is called directly, with no script and so no banner: the one key goes to the dialog.
// The empty log shows that nothing is logged before the file could be opened.
TEST_F(StartupEditTest, AQuitAtTheMissingFileReturnsQuitAndRemovesTheTemporaryFile) {
  Start("<Esc>");
  std::vector<actions::EditItem> items = {{actions::EditStep::File, "C:\\AUTOEXEC.BAT"}};
  EXPECT_EQ(actions::EditStartupFile(items), actions::Outcome::Quit);
  EXPECT_FALSE(Exists("c/FMODTEMP.X2X"));
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(StartupEditTest, AReadOnlyFileStaysWholeAndNoLogLineClaimsTheEdit) {
  Write("c/AUTOEXEC.BAT", kOriginal);
  MakeReadOnly("c/AUTOEXEC.BAT");
  ImageBuilder edit = EditScript({{format::op::EditFile, "C:\\AUTOEXEC.BAT"}, {format::op::EditPath, "C:\\TOOLS"}});
  // The child's dump shows the dialog and its code; the direct call further down shows the outcome
  // and the log.
  testing_support::RunResult shown = RunChild(edit, "");
  ASSERT_EQ(shown.exitStatus, 3);
  EXPECT_NE(DialogTitle(shown.dump).find("Access denied"), std::string::npos) << DialogTitle(shown.dump);
  EXPECT_EQ(DialogCode(shown.dump).substr(0, 1), "5");
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), kOriginal);
  EXPECT_FALSE(Exists("c/FMODTEMP.X2X"));
  // In process: the quit is returned, the file and the log untouched.
  Start("<Esc>");
  std::vector<actions::EditItem> items = {{actions::EditStep::File, "C:\\AUTOEXEC.BAT"},
                                          {actions::EditStep::PathAddition, "C:\\TOOLS"}};
  EXPECT_EQ(actions::EditStartupFile(items), actions::Outcome::Quit);
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), kOriginal);
  EXPECT_FALSE(Exists("c/FMODTEMP.X2X"));
  // A "Modified file" line written before the new content is in place would be seen here.
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

// The edit writes FMODTEMP.X2X beside the file: a file or a backup of that
// name would be emptied by it, so such an edit is refused and nothing moves.
TEST_F(StartupEditTest, AFileOrBackupNamedLikeTheTemporaryFileIsRefusedAndKept) {
  // The first list gives the name in lower case, so a comparison that minds case would let it
  // through. The second names an ordinary file and has the clash in the backup.
  for (const std::vector<actions::EditItem>& items :
       {std::vector<actions::EditItem>{{actions::EditStep::File, "C:\\fmodtemp.x2x"},
                                       {actions::EditStep::PathAddition, "C:\\TOOLS"}},
        std::vector<actions::EditItem>{{actions::EditStep::File, "C:\\AUTOEXEC.BAT"},
                                       {actions::EditStep::Backup, "FMODTEMP.X2X"}}}) {
    Write("c/FMODTEMP.X2X", kOriginal);
    Write("c/AUTOEXEC.BAT", kOriginal);
    Start("<Esc>");
    EXPECT_EQ(actions::EditStartupFile(items), actions::Outcome::Quit);
    EXPECT_EQ(Read("c/FMODTEMP.X2X"), kOriginal);
    EXPECT_EQ(Read("c/AUTOEXEC.BAT"), kOriginal);
    EXPECT_EQ(LogLines(), std::vector<std::string>{});
  }
}

// Other entries under this name are replaced, but a read-only file is not, so the creation fails.
// It comes before the user's file is opened, which leaves AUTOEXEC.BAT untouched.
TEST_F(StartupEditTest, ATemporaryFileThatCannotBeCreatedEndsTheRunWithAccessDenied) {
  Write("c/AUTOEXEC.BAT", kOriginal);
  Write("c/FMODTEMP.X2X", "someone else's\r\n");
  MakeReadOnly("c/FMODTEMP.X2X");
  testing_support::RunResult shown = RunChild(EditScript({{format::op::EditFile, "C:\\AUTOEXEC.BAT"}}), "");
  ASSERT_EQ(shown.exitStatus, 3);
  EXPECT_NE(DialogTitle(shown.dump).find("Access denied"), std::string::npos);
  testing_support::RunResult quit = RunChild(EditScript({{format::op::EditFile, "C:\\AUTOEXEC.BAT"}}), "<Esc>");
  EXPECT_EQ(quit.exitStatus, 0);
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), kOriginal);
}

// A disk that fills up: the host's file-size limit makes every write past
// it fail as a full disk does.
class StartupEditFullDiskTest : public StartupEditTest {
 protected:
  static constexpr const char* kPrlimit = "/usr/bin/prlimit";
  // The limit counts for each file by itself and covers whatever the child writes. A write past it
  // also raises SIGXFSZ, whose default action ends the process, so the status 3 expected below
  // depends on the program not taking that default.
  static constexpr int kLimitBytes = 16384;  // the dump (about 10 KB) still fits

  // Does what RunChild does, but under the limit: prlimit sets it and then executes INSTALL, which
  // inherits it. The test process itself has no such limit and can write the large files.
  testing_support::RunResult RunLimited(const ImageBuilder& b, const std::string& keys) {
    std::string image = HostPath("test.img"), dump = HostPath("dump.txt");
    EXPECT_TRUE(b.Save(image));
    std::vector<std::string> args = {"--fsize=" + std::to_string(kLimitBytes), INSTALL_BINARY, "--headless", "--dump",
                                     dump, "--image", image, "--keys", "<Enter>" + keys};
    std::vector<std::string> drives = Drives();
    args.insert(args.end(), drives.begin(), drives.end());
    testing_support::RunResult result = testing_support::RunProgram(kPrlimit, args, false);
    testing_support::ParseDump(Read("dump.txt"), result.dump);
    return result;
  }
  // Lines enough to pass the limit.
  static std::string BigFile() {
    std::string text;
    // Three times the limit is 49,152 bytes, so writing the new content fails about a third of the
    // way through, long before the PATH line at the end is reached.
    for (int i = 0; text.size() < 3 * kLimitBytes; ++i) text += "ECHO line " + std::to_string(i) + " of a long file\r\n";
    return text + "PATH C:\\DOS\r\n";
  }
};

TEST_F(StartupEditFullDiskTest, TheFileStaysWholeAndTheDialogSaysTheDiskIsFull) {
  if (!fs::exists(kPrlimit)) GTEST_SKIP() << "no prlimit on this host";
  const std::string original = BigFile();
  Write("c/AUTOEXEC.BAT", original);
  ImageBuilder b = EditScript({{format::op::EditFile, "C:\\AUTOEXEC.BAT"}, {format::op::EditPath, "C:\\TOOLS"}});
  testing_support::RunResult shown = RunLimited(b, "");
  ASSERT_EQ(shown.exitStatus, 3) << shown.stderrText;
  // Checked before the title and the code, which are read from this dump: the dump is written
  // under the same limit.
  ASSERT_TRUE(shown.dump.valid);
  EXPECT_NE(DialogTitle(shown.dump).find("This disk is full!"), std::string::npos) << DialogTitle(shown.dump);
  EXPECT_EQ(DialogCode(shown.dump), "101");
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), original);
  EXPECT_FALSE(Exists("c/FMODTEMP.X2X"));
  testing_support::RunResult quit = RunLimited(b, "<Esc>");
  EXPECT_EQ(quit.exitStatus, 0);
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), original);
  EXPECT_FALSE(Exists("c/FMODTEMP.X2X"));
}

// The y agrees to replace the old backup, yet the old one has to last until a whole copy exists,
// so the copy is made under another name and put in place at the end. Written straight to
// AUTOEXEC.OLD, it would have emptied the old backup before the disk filled up.
TEST_F(StartupEditFullDiskTest, AnOldBackupSurvivesABackupCopyThatFails) {
  if (!fs::exists(kPrlimit)) GTEST_SKIP() << "no prlimit on this host";
  const std::string original = BigFile();
  Write("c/AUTOEXEC.BAT", original);
  Write("c/AUTOEXEC.OLD", "OLD BACKUP\r\n");
  testing_support::RunResult shown = RunLimited(EditScript(ExampleItems()), "y");
  ASSERT_EQ(shown.exitStatus, 3) << shown.stderrText;
  EXPECT_NE(DialogTitle(shown.dump).find("This disk is full!"), std::string::npos) << DialogTitle(shown.dump);
  EXPECT_EQ(Read("c/AUTOEXEC.OLD"), "OLD BACKUP\r\n");
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), original);
  EXPECT_FALSE(Exists("c/FMODTEMP.X2X"));
}

}  // namespace
