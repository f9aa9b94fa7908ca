// The 93 block run from scripts: its items in order, directories and their
// log lines, copies of one file and of patterns, the label check, the
// status field, and the instructions it passes over.
#include <sys/stat.h>
#include <utime.h>

#include "actions/file_batch.h"
#include "format/opcodes.h"
#include "engine/variables.h"
#include "tests/support/actions_fixture.h"

namespace {

using namespace actions_testing;

// Builds small scripts around a 93 block, runs them against scratch drives and compares what is
// left on the host, in the log and on the screen. Tests that look at variables or the screen
// afterwards use RunHere; those that need an exit status or a dialog still waiting use RunChild,
// which returns both the status and a dump. The items share one current destination: each
// directory item sets it for the copies and extractions that follow, so their order in a script
// matters. The scratch drives also keep their files between the runs of one test, and several
// tests build on that.
class FileBatchTest : public ActionsTest {
 protected:
  // 63 C:\INSTALL.LOG, 93, the items, 102, then $USERVAR1 := "after".
  static ImageBuilder Batch(const std::vector<std::pair<uint8_t, std::string>>& items,
                            const std::vector<uint8_t>& status = {}) {
    ImageBuilder b;
    b.Add(format::op::CreateLog, {}, {"C:\\INSTALL.LOG"});
    b.Add(format::op::BatchBlock);
    // An empty status adds no instruction at all, so most tests also cover a block without a
    // status field. Given one, it stands before the items and is set when the first file is
    // written.
    if (!status.empty()) b.Add(format::op::BatchStatus, status);
    for (const auto& [opcode, text] : items) b.Add(opcode, {}, {text});
    b.Add(format::op::BatchEnd);
    // Stands behind the block's end, so finding "after" in the variable proves that the script
    // went on past the block.
    b.Add(format::op::SetUserVar1, {}, {"after"});
    b.Add(format::op::End);
    return b;
  }
  std::string Log() const { return Read("c/INSTALL.LOG"); }
};

TEST_F(FileBatchTest, AnEmptyBlockDoesNothingAndTheScriptGoesOn) {
  RunHere(Batch({}));
  EXPECT_EQ(engine::Vars().UserVar1, "after");
  // The log is created by the instruction before the block, so it is there, but without a line in
  // it.
  EXPECT_EQ(List("c"), std::vector<std::string>{"INSTALL.LOG"});
  EXPECT_EQ(Log(), "");
}

// Built by hand, because Batch gives its items only a text and TextAt needs numbers as well. Each
// instruction passed over would leave a trace if it ran: a variable, text on the screen, or a
// script that stops before "after".
TEST_F(FileBatchTest, InstructionsThatAreNoItemsAreNotRunInsideTheBlock) {
  ImageBuilder b;
  b.Add(format::op::BatchBlock);
  b.Add(format::op::SetUserVar2, {}, {"inside"});
  b.Add(format::op::TextAt, {1, 1, 15, 1}, {"INSIDE"});
  b.Add(format::op::End);  // an end inside the block does not end the script
  b.Add(format::op::BatchEnd);
  b.Add(format::op::SetUserVar1, {}, {"after"});
  b.Add(format::op::End);
  RunHere(b);
  EXPECT_EQ(engine::Vars().UserVar2, "");
  EXPECT_EQ(engine::Vars().UserVar1, "after");
  EXPECT_NE(screens_testing::TextAt(1, 1, 6), "INSIDE");
}

// The name is put into DOS form before it is used and logged: "c:\my app" becomes C:\MYAPP, in
// capitals and without the space. The last item needs the directory made by the first. With its
// parent missing C:\NO\PARENT is not made, and the log still gets the "Directory exists" line, so
// that line only says that nothing was created.
TEST_F(FileBatchTest, DirectoriesAreMadeOneLevelAndLoggedEitherWay) {
  fs::create_directories(HostPath("c/OLD"));
  RunHere(Batch({{format::op::BatchDir, "c:\\my app"},
                 {format::op::BatchDir, "C:\\OLD"},
                 {format::op::BatchDir, "C:\\NO\\PARENT"},
                 {format::op::BatchDir, "C:\\MYAPP\\data"}}));
  EXPECT_TRUE(fs::is_directory(HostPath("c/MYAPP/DATA")));
  EXPECT_FALSE(Exists("c/NO"));
  EXPECT_EQ(Log(),
            "Created directory: C:\\MYAPP\r\n"
            "Directory exists: C:\\OLD\r\n"
            "Directory exists: C:\\NO\\PARENT\r\n"
            "Created directory: C:\\MYAPP\\DATA\r\n");
}

TEST_F(FileBatchTest, OneFileIsCopiedWithItsDateAndTimeAndLoggedAsJoined) {
  Write("a/SETUP.EXE", "program bytes");
  Write("a/DOCS/READ ME.TXT", "");  // not a DOS name: never seen
  struct utimbuf stamp = {};
  stamp.modtime = 800000000;  // 1995-05-10
  stamp.actime = stamp.modtime;
  ASSERT_EQ(::utime(HostPath("a/SETUP.EXE").c_str(), &stamp), 0);
  RunHere(Batch({{format::op::BatchDir, "C:\\APP\\"}, {format::op::BatchCopy, "a:\\setup.exe"}}));
  EXPECT_EQ(Read("c/APP/SETUP.EXE"), "program bytes");
  struct stat info {};
  ASSERT_EQ(::stat(HostPath("c/APP/SETUP.EXE").c_str(), &info), 0);
  // DOS stamps count in two-second steps.
  EXPECT_LE(std::abs(static_cast<long>(info.st_mtime - stamp.modtime)), 2L);
  // The destination keeps the backslash it was given, and the join adds another before the name,
  // hence the doubled one in the log. The file still lands in C:\APP.
  EXPECT_EQ(Log(), "Created directory: C:\\APP\\\r\nCopied file: C:\\APP\\\\SETUP.EXE\r\n");
}

// A copy carries the host permissions with the date and time, so that a
// program copied onto the drive still runs there; it is never read-only
// and never set-user-ID, and the umask still holds.
TEST_F(FileBatchTest, CopiesCarryTheHostPermissionsAndCopiedProgramsRun) {
  // The umask can only be read by setting it, so it is set to 0 and put back at once. The expected
  // modes below are worked out from it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct Case {
    const char* what;
    const char* name;
    mode_t mode;
  } cases[] = {
      {"a program", "RUN.EXE", 0755},
      {"a program only its owner runs", "MINE.COM", 0700},
      {"a plain file", "PLAIN.TXT", 0644},
      {"a private file", "SECRET.DAT", 0600},
      {"a read-only file", "LOCKED.TXT", 0444},
      {"a set-user-ID program", "SUID.EXE", 04755},
  };
  // Each file is matched by exactly one copy item: S*.* takes SECRET.DAT and SUID.EXE, *.TXT takes
  // PLAIN.TXT and LOCKED.TXT. A second match would find its destination there already and bring up
  // the overwrite question.
  for (const auto& c : cases) {
    Write("a/" + std::string(c.name), "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(::chmod(HostPath("a/" + std::string(c.name)).c_str(), c.mode), 0) << c.what;
  }
  // One file by its name, the rest by a pattern.
  RunHere(Batch({{format::op::BatchDir, "C:\\APP"},
                 {format::op::BatchCopy, "A:\\RUN.EXE"},
                 {format::op::BatchCopy, "A:\\*.COM"},
                 {format::op::BatchCopy, "A:\\*.TXT"},
                 {format::op::BatchCopy, "A:\\S*.*"}}));
  for (const auto& c : cases) {
    struct stat info {};
    ASSERT_EQ(::stat(HostPath("c/APP/" + std::string(c.name)).c_str(), &info), 0) << c.what;
    // With a umask of 022, 0444 gives 0444 and, with the owner's write bit added, 0644; 04755
    // loses its set-user-ID bit and gives 0755.
    const mode_t expected = (c.mode & 0777 & ~mask) | S_IWUSR;
    // Masking with 07777 rather than 0777 keeps the set-ID bits in the comparison, so one that
    // survived the copy would fail here.
    EXPECT_EQ(info.st_mode & 07777, expected) << c.what;
  }
  // The copied files are shell scripts that exit with 0, which the host can really run. PLAIN.TXT
  // has the same content but no execute bit, so it is the mode alone that decides.
  EXPECT_EQ(platform::DosExec("C:\\APP\\RUN.EXE", ""), 0);
  EXPECT_EQ(platform::DosExec("C:\\APP\\MINE.COM", ""), 0);
  EXPECT_EQ(platform::DosExec("C:\\APP\\PLAIN.TXT", ""), platform::kAccessDenied);
}

// The volume label NAME.TXT fits the pattern as well and must not be copied. *.NONE finds nothing
// and passes without a dialog or a log line.
TEST_F(FileBatchTest, APatternCopiesEveryMatchingFileAndOnlyFiles) {
  Write("a/ONE.TXT", "1");
  Write("a/TWO.TXT", "2");
  Write("a/LOCKED.TXT", "read-only still counts");
  MakeReadOnly("a/LOCKED.TXT");
  Write("a/OTHER.DOC", "not matched");
  fs::create_directories(HostPath("a/DIR.TXT"));  // a directory the search also finds
  RunHere(Batch({{format::op::BatchDir, "C:\\APP"}, {format::op::BatchCopy, "A:\\*.TXT"}, {format::op::BatchCopy, "A:\\*.NONE"}}),
          "", {"--label", "A=NAME.TXT"});
  EXPECT_EQ(List("c/APP"), (std::vector<std::string>{"LOCKED.TXT", "ONE.TXT", "TWO.TXT"}));
  EXPECT_EQ(Read("c/APP/LOCKED.TXT"), "read-only still counts");
  // The lines come in name order, not in the order the files were written above.
  EXPECT_EQ(Log(),
            "Created directory: C:\\APP\r\n"
            "Copied file: C:\\APP\\LOCKED.TXT\r\n"
            "Copied file: C:\\APP\\ONE.TXT\r\n"
            "Copied file: C:\\APP\\TWO.TXT\r\n");
}

// A file copied onto itself would be emptied by the create, and the log
// would claim a copy: it is left as it is, without a question or a line.
TEST_F(FileBatchTest, AFileCopiedOntoItselfIsLeftWholeAndNotClaimed) {
  // The second copy item spells the same file in lower case and through "..", so comparing the
  // path texts alone would not recognise it.
  Write("c/APP/ONE.TXT", "first file");
  Write("c/APP/TWO.TXT", "second file");
  RunHere(Batch({{format::op::BatchDir, "C:\\APP"},
                 {format::op::BatchCopy, "C:\\APP\\*.TXT"},
                 {format::op::BatchCopy, "c:\\app\\..\\APP\\one.txt"}}));
  EXPECT_EQ(Read("c/APP/ONE.TXT"), "first file");
  EXPECT_EQ(Read("c/APP/TWO.TXT"), "second file");
  EXPECT_EQ(Log(), "Directory exists: C:\\APP\r\n");
}

TEST_F(FileBatchTest, APatternOverTheWholeRootPassesTheLabelAndDirectoriesOver) {
  // *.* at a root also finds the volume label and every directory; none of
  // them can be copied, and the user would be held in "Cannot locate file:".
  Write("a/README", "no extension");
  Write("a/SETUP.EXE", "x");
  fs::create_directories(HostPath("a/SUBDIR"));
  RunHere(Batch({{format::op::BatchDir, "C:\\APP"}, {format::op::BatchCopy, "A:\\*.*"}}), "", {"--label", "A=MYDISK"});
  EXPECT_EQ(List("c/APP"), (std::vector<std::string>{"README", "SETUP.EXE"}));
}

// In these cases a star makes a pattern when a dot stands next to it, on either side: *.EXE and
// SETUP.* both count. A star without a dot or a question mark leaves the source the name of one
// file.
TEST_F(FileBatchTest, WhatCountsAsAPattern) {
  const struct {
    std::string source;
    bool pattern;
  } cases[] = {{"A:\\*.EXE", true},     {"A:\\SETUP.*", true}, {"*.", true},
               {"A:\\FILE?.EXE", false}, {"A:\\*", false},      {"A:\\SETUP.EXE", false}};
  for (const auto& c : cases) EXPECT_EQ(actions::IsCopyPattern(c.source), c.pattern) << c.source;
}

// FILE1.EXE would match if the question mark were a wildcard. The dialog quotes the source as the
// script wrote it.
TEST_F(FileBatchTest, AQuestionMarkNamesOneFileThatIsNotThere) {
  Write("a/FILE1.EXE", "x");
  const RunResult run = RunChild(Batch({{format::op::BatchDir, "C:\\APP"}, {format::op::BatchCopy, "A:\\FILE?.EXE"}}), "");
  EXPECT_EQ(run.exitStatus, 3);  // waiting in the dialog when the keys ran out
  EXPECT_EQ(DialogTitle(run.dump), "Cannot locate file: A:\\FILE?.EXE");
  EXPECT_FALSE(Exists("c/APP/FILE1.EXE"));
}

TEST_F(FileBatchTest, TooLongADestinationSkipsTheFileSilently) {
  std::string deep = "C:", host = "c";
  for (int level = 0; level < 7; ++level) {
    deep += "\\DDDDDDDD";
    host += "/DDDDDDDD";
  }
  // "C:" and seven times nine characters make 65, and these six bring it to 71. A full path may
  // have 80 characters, so after the joining backslash a name of eight still fits and one of nine
  // does not.
  deep += "\\DDDDD";  // 71 characters
  host += "/DDDDD";
  fs::create_directories(HostPath(host));
  Write("a/SHORT.EX", "fits: 71 + 1 + 8 = 80");
  Write("a/LONGER.EX", "does not: 71 + 1 + 9 = 81");
  RunHere(Batch({{format::op::BatchDir, deep}, {format::op::BatchCopy, "A:\\SHORT.EX"}, {format::op::BatchCopy, "A:\\LONGER.EX"}}));
  EXPECT_EQ(engine::Vars().UserVar1, "after");
  EXPECT_EQ(List(host), std::vector<std::string>{"SHORT.EX"});
  EXPECT_EQ(Log(), "Directory exists: " + deep + "\r\nCopied file: " + deep + "\\SHORT.EX\r\n");
}

TEST_F(FileBatchTest, AnExistingDestinationIsAskedAbout) {
  Write("a/ONE.TXT", "new 1");
  Write("a/TWO.TXT", "new 2");
  Write("c/APP/ONE.TXT", "old 1");
  Write("c/APP/TWO.TXT", "old 2");
  // One key for each question, in the order the search finds the files: "n" keeps ONE.TXT, "Y"
  // replaces TWO.TXT. A refused file gets no log line.
  RunHere(Batch({{format::op::BatchDir, "C:\\APP"}, {format::op::BatchCopy, "A:\\*.TXT"}}), "nY");
  EXPECT_EQ(Read("c/APP/ONE.TXT"), "old 1");
  EXPECT_EQ(Read("c/APP/TWO.TXT"), "new 2");
  EXPECT_EQ(Log(), "Directory exists: C:\\APP\r\nCopied file: C:\\APP\\TWO.TXT\r\n");
}

TEST_F(FileBatchTest, TheStatusFieldShowsTheFileBeingWritten) {
  Write("a/FIRST.TXT", "1");
  Write("a/LAST.DAT", "2");
  RunHere(Batch({{format::op::BatchDir, "C:\\APP"}, {format::op::BatchCopy, "A:\\FIRST.TXT"}, {format::op::BatchCopy, "A:\\LAST.DAT"}},
                {20, 10, 15, 4}));
  // The name is padded to twelve characters, the longest a DOS name can be. Without the padding
  // the final T of FIRST.TXT would stay behind LAST.DAT.
  EXPECT_EQ(screens_testing::TextAt(20, 10, 12), "LAST.DAT    ");
  // Foreground 15 on background 4 gives 4 * 16 + 15 = 0x4F.
  EXPECT_EQ(screens_testing::AttrAt(20, 10), 0x4F);
}

// The label in the script is in lower case and the disk's in capitals, so the comparison must
// ignore case.
TEST_F(FileBatchTest, TheLabelIsCheckedOnceABlockBeforeTheFirstCopy) {
  Write("a/ONE.TXT", "1");
  Write("a/TWO.TXT", "2");
  // The second 94 names a label the disk does not have: no second check.
  RunHere(Batch({{format::op::BatchLabel, "my disk"},
                 {format::op::BatchDir, "C:\\APP"},
                 {format::op::BatchCopy, "A:\\ONE.TXT"},
                 {format::op::BatchLabel, "OTHER"},
                 {format::op::BatchCopy, "A:\\TWO.TXT"}}),
          "", {"--label", "A=MY DISK"});
  EXPECT_EQ(List("c/APP"), (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
}

// DOS reports a label like a file name, with a dot after the eighth character: INSTALLDISK comes
// back as INSTALLD.ISK. The script's spelling without the dot has to match it.
TEST_F(FileBatchTest, LongLabelsInTheirDosFormMatch) {
  Write("a/ONE.TXT", "1");
  RunHere(Batch({{format::op::BatchLabel, "INSTALLDISK"}, {format::op::BatchDir, "C:\\APP"}, {format::op::BatchCopy, "A:\\ONE.TXT"}}), "",
          {"--label", "A=INSTALLDISK"});
  EXPECT_EQ(Read("c/APP/ONE.TXT"), "1");
}

TEST_F(FileBatchTest, ASourceWithoutADriveHasItsLabelReadFromTheCurrentDrive) {
  Write("a/ONE.TXT", "1");
  // Both runs use this one script, and only the current drive differs. The copy left by the first
  // run does no harm to the second, because the label is checked before the destination is looked
  // at.
  const ImageBuilder b = Batch({{format::op::BatchLabel, "SOURCE"}, {format::op::BatchDir, "C:\\APP"}, {format::op::BatchCopy, "ONE.TXT"}});
  RunHere(b, "", {"--cwd", "A:\\", "--label", "A=SOURCE", "--label", "C=OTHER"});
  EXPECT_EQ(Read("c/APP/ONE.TXT"), "1");
  // From C: the same script meets C:'s label.
  const RunResult run = RunChild(b, "", {"--label", "A=SOURCE", "--label", "C=OTHER"});
  EXPECT_EQ(DialogTitle(run.dump), "Disk label does not match: SOURCE");
}

// Built by hand, since Batch always adds the block's end. The directory is there although the run
// fails, which shows that items are carried out as they are reached, without first looking for the
// end.
TEST_F(FileBatchTest, ABlockWithoutItsEndRunsIntoTheRangeFault) {
  ImageBuilder b;
  b.Add(format::op::BatchBlock);
  b.Add(format::op::BatchDir, {}, {"C:\\APP"});
  const RunResult run = RunChild(b, "");
  EXPECT_EQ(run.exitStatus, 201);
  EXPECT_TRUE(fs::is_directory(HostPath("c/APP")));
}

TEST_F(FileBatchTest, AWrongDiskIsAskedForAgainUntilTheUserQuits) {
  Write("a/ONE.TXT", "1");
  const ImageBuilder b =
      Batch({{format::op::BatchLabel, "RIGHT"}, {format::op::BatchDir, "C:\\APP"}, {format::op::BatchCopy, "A:\\ONE.TXT"}});
  // ENTER reads the label again: still wrong, so the dialog is back.
  RunResult run = RunChild(b, "<Enter>", {"--label", "A=WRONG"});
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(DialogTitle(run.dump), "Disk label does not match: RIGHT");
  EXPECT_EQ(DialogCode(run.dump), "222");
  // ESC quits: the screen is cleared, status 0, nothing copied.
  run = RunChild(b, "<Esc>", {"--label", "A=WRONG"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(DialogTitle(run.dump), "");
  // The directory item comes before the copy and is not held up by the label, so only the file can
  // show that nothing was copied.
  EXPECT_FALSE(Exists("c/APP/ONE.TXT"));
  // A disk without a label is a wrong disk too.
  run = RunChild(b, "");
  EXPECT_EQ(DialogTitle(run.dump), "Disk label does not match: RIGHT");
}

TEST_F(FileBatchTest, ArchivesAreExtractedIntoTheCurrentDestination) {
  Write("a/PROG.ARC", PackArchive({{"PROG.EXE", "program"}, {"PROG.CFG", "config"}}));
  Write("a/DATA.ARC", PackArchive({{"LEVEL1.DAT", Incompressible(10000)}}));
  RunHere(Batch({{format::op::BatchDir, "C:\\GAME"},
                 {format::op::BatchExtract, "A:\\PROG.ARC"},
                 {format::op::BatchDir, "C:\\GAME\\DATA"},
                 {format::op::BatchExtract, "A:\\DATA.ARC"}},
                {30, 12, 14, 1}));
  EXPECT_EQ(Read("c/GAME/PROG.EXE"), "program");
  // Incompressible must return the same bytes for the same arguments, as the expected content is
  // generated anew here.
  EXPECT_EQ(Read("c/GAME/DATA/LEVEL1.DAT"), Incompressible(10000));
  // Members are logged in the order they have in the archive, PROG.EXE before PROG.CFG, and under
  // the destination current at that point.
  EXPECT_EQ(Log(),
            "Created directory: C:\\GAME\r\n"
            "Extracted file: C:\\GAME\\PROG.EXE\r\n"
            "Extracted file: C:\\GAME\\PROG.CFG\r\n"
            "Created directory: C:\\GAME\\DATA\r\n"
            "Extracted file: C:\\GAME\\DATA\\LEVEL1.DAT\r\n");
  EXPECT_EQ(screens_testing::TextAt(30, 12, 12), "LEVEL1.DAT  ");
}

TEST_F(FileBatchTest, AMissingArchiveOffersRetryWithItsName) {
  const ImageBuilder b = Batch({{format::op::BatchDir, "C:\\APP"}, {format::op::BatchExtract, "A:\\DISK1\\PROG.ARC"}});
  RunResult run = RunChild(b, "<Enter>");
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(DialogTitle(run.dump), "Path not found");
  // Writing any file creates DISK1, which turns the missing path into a missing file. The dialog
  // then gives the archive's name without its path.
  Write("a/DISK1/OTHER", "");
  run = RunChild(b, "");
  EXPECT_EQ(DialogTitle(run.dump), "Cannot locate file: PROG.ARC");
  // Retry after the disk holds the archive: extracted, and the run goes on.
  Write("a/DISK1/PROG.ARC", PackArchive({{"PROG.EXE", "program"}}));
  run = RunChild(b, "<Enter>");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(Read("c/APP/PROG.EXE"), "program");
}

}  // namespace
