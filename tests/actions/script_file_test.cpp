// The opcodes that touch files directly (63 the activity log, 88 a text
// file from the script's lines, 81 the current drive and directory), and
// the log kept whole on every way the run can end.
#include "actions/activity_log.h"
#include "format/opcodes.h"
#include "engine/variables.h"
#include "tests/support/actions_fixture.h"

namespace {

using namespace actions_testing;

class ScriptFileTest : public ActionsTest {
 protected:
  // 88 NAME with these lines, then $USERVAR1 := "after".
  static ImageBuilder WriteFile(const std::string& name, const std::vector<std::string>& lines) {
    ImageBuilder b;
    std::vector<std::string> texts = {name};
    texts.insert(texts.end(), lines.begin(), lines.end());
    // The name is the first text and the lines follow it, but the count byte covers the lines
    // alone: two lines give a count of 2 and three texts.
    b.Add(format::op::WriteFile, {static_cast<uint8_t>(lines.size())}, texts);
    b.Add(format::op::SetUserVar1, {}, {"after"});
    b.Add(format::op::End);
    return b;
  }
  static std::string CurrentDirectory() {
    std::string path;
    // Drive 0 asks for the current drive, so the answer shows a change of drive as well as one of
    // directory.
    platform::DosGetCurrentDirectory(0, path);
    return path;
  }
};

TEST_F(ScriptFileTest, LinesAreWrittenAsTheScriptGivesThemAndBlanksLeaveTheName) {
  ImageBuilder b;
  b.Add(format::op::SetUserVar2, {}, {"C:\\GAME"});
  // Blanks are removed from the name only: "GO .BAT" becomes GO.BAT, while the last line keeps its
  // three trailing blanks. Variables are replaced within lines, "%1" is left as it is, and each
  // line gets a CR LF.
  b.Add(format::op::WriteFile, {3}, {"C:\\GO .BAT", "@ECHO OFF", "CD $USERVAR2", "GAME %1   "});
  b.Add(format::op::End);
  RunHere(b);
  EXPECT_EQ(Read("c/GO.BAT"), "@ECHO OFF\r\nCD C:\\GAME\r\nGAME %1   \r\n");
}

TEST_F(ScriptFileTest, NoLinesGiveAnEmptyFile) {
  RunHere(WriteFile("C:\\EMPTY.DAT", {}));
  EXPECT_TRUE(Exists("c/EMPTY.DAT"));
  EXPECT_EQ(Read("c/EMPTY.DAT"), "");
}

TEST_F(ScriptFileTest, AnExistingFileIsReplacedOnlyAfterYes) {
  const struct {
    std::string keys;
    std::string content;
  } cases[] = {{"N", "old"}, {"n", "old"}, {"x<Enter>Y", "new\r\n"}, {"y", "new\r\n"}};
  // Both cases of Y and N answer the question. In the third entry x and ENTER do not, so the
  // question is still open when Y arrives.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Write("c/GO.BAT", "old");
    RunHere(WriteFile("C:\\GO.BAT", {"new"}), c.keys);
    EXPECT_EQ(Read("c/GO.BAT"), c.content);
    // Declining is no error: the script goes on with its next opcode, just as it does after the
    // file was replaced.
    EXPECT_EQ(engine::Vars().UserVar1, "after");
  }
}

TEST_F(ScriptFileTest, DeclinedFileFetchesNoneOfItsLines) {
  Write("c/GO.BAT", "old");
  ImageBuilder b;
  // The count's byte and the first line lie beyond their pools: a fetch
  // would stop the run with a range fault.
  b.AddRaw(format::op::WriteFile, 960, 199);
  b.SetTextLine(199, "C:\\GO.BAT");
  b.Add(format::op::SetUserVar1, {}, {"after"});
  b.Add(format::op::End);
  RunHere(b, "N");
  EXPECT_EQ(engine::Vars().UserVar1, "after");
  EXPECT_EQ(Read("c/GO.BAT"), "old");
}

TEST_F(ScriptFileTest, AFailedCreateShowsItsDialog) {
  Write("c/LOCKED.BAT", "kept");
  // The file can still be found, so the question is asked, but creating it anew is refused.
  MakeReadOnly("c/LOCKED.BAT");
  const struct {
    std::string name, keys, title, code;
  } cases[] = {
      // The question comes first; after Y the create is refused.
      {"C:\\LOCKED.BAT", "Y", "Access denied", "5"},
      {"C:\\NODIR\\GO.BAT", "", "Path not found", "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The second case needs no key, because there is no file to ask about and the failed create
    // brings up its dialog at once. Status 3 means that the keys ran out while the dialog was
    // waiting.
    const RunResult run = RunChild(WriteFile(c.name, {"line"}), c.keys);
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(DialogTitle(run.dump), c.title);
    EXPECT_EQ(DialogCode(run.dump), c.code);
  }
  // Answering Y must not cost the user the old content when the create is then refused.
  EXPECT_EQ(Read("c/LOCKED.BAT"), "kept");
}

TEST_F(ScriptFileTest, ChangeDirectoryTakesTheDriveAndThePath) {
  fs::create_directories(HostPath("d/GAMES"));
  fs::create_directories(HostPath("c/APP"));
  const struct {
    std::string text;
    std::string current;
  } cases[] = {
      {"d:\\games ", "D:\\GAMES"},
      {"D:", "D:\\"},
      {"\\APP", "C:\\APP"},
      {"c:\\ a p p", "C:\\APP"},
      {"Q:\\ANYWHERE", "C:\\"},  // no drive Q: nothing changes
      {"C:\\NOT\\THERE", "C:\\"},
  };
  for (const auto& c : cases) {
    ImageBuilder b;
    b.Add(format::op::ChangeDir, {}, {c.text});
    b.Add(format::op::End);
    RunHere(b);
    EXPECT_EQ(CurrentDirectory(), c.current) << c.text;
  }
}

TEST_F(ScriptFileTest, ALogThatCannotBeCreatedStaysOffWithoutAWord) {
  ImageBuilder b;
  // C:\NODIR does not exist, so the create fails. The batch below must still make its directory,
  // and the listing must show neither a log nor a NODIR.
  b.Add(format::op::CreateLog, {}, {"C:\\NODIR\\INSTALL.LOG"});
  b.Add(format::op::BatchBlock);
  b.Add(format::op::BatchDir, {}, {"C:\\APP"});
  b.Add(format::op::BatchEnd);
  b.Add(format::op::SetUserVar1, {}, {"after"});
  b.Add(format::op::End);
  RunHere(b);
  EXPECT_EQ(engine::Vars().UserVar1, "after");
  EXPECT_EQ(List("c"), std::vector<std::string>{"APP/"});
}

TEST_F(ScriptFileTest, ASecondLogTakesOverAndTheFirstKeepsItsLines) {
  ImageBuilder b;
  b.Add(format::op::CreateLog, {}, {"C:\\FIRST.LOG"});
  b.Add(format::op::BatchBlock);
  b.Add(format::op::BatchDir, {}, {"C:\\ONE"});
  b.Add(format::op::BatchEnd);
  // From here on lines go to the second file. Each log is compared in full, so a line written to
  // both or to the wrong one would be noticed.
  b.Add(format::op::CreateLog, {}, {"C:\\SECOND.LOG"});
  b.Add(format::op::BatchBlock);
  b.Add(format::op::BatchDir, {}, {"C:\\TWO"});
  b.Add(format::op::BatchEnd);
  b.Add(format::op::End);
  RunHere(b);
  EXPECT_EQ(Read("c/FIRST.LOG"), "Created directory: C:\\ONE\r\n");
  EXPECT_EQ(Read("c/SECOND.LOG"), "Created directory: C:\\TWO\r\n");
}

TEST_F(ScriptFileTest, ALogWhoseWriteFailsSwitchesOffAndTheWorkGoesOn) {
  Write("a/DISK.ARC", PackArchive({{"ONE.TXT", "1"}, {"TWO.TXT", "2"}}));
  ImageBuilder b;
  b.Add(format::op::CreateLog, {}, {"LPT1"});  // a printer that takes nothing
  b.Add(format::op::BatchBlock);
  b.Add(format::op::BatchDir, {}, {"C:\\APP"});
  b.Add(format::op::BatchExtract, {}, {"A:\\DISK.ARC"});
  b.Add(format::op::BatchEnd);
  b.Add(format::op::End);
  // The device has to be set up before the log functions are called directly. /dev/full can be
  // opened but refuses every write for lack of space, so the log opens normally and fails only at
  // its first line.
  StartDrives("", {"--device", "LPT1=/dev/full"});
  actions::CreateActivityLog("LPT1");
  ASSERT_TRUE(actions::LogIsOpen());
  // The failed write closes the log without any report to the caller, so later lines have nowhere
  // to go and the work is not held up.
  actions::LogLine("Copied file: ", {"C:\\X"});
  EXPECT_FALSE(actions::LogIsOpen());
  // The same through a script: every file is there all the same.
  RunHere(b, "", {"--device", "LPT1=/dev/full"});
  EXPECT_EQ(List("c/APP"), (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
}

// Every way out of a run leaves the log with every line written so far.
TEST_F(ScriptFileTest, TheLogIsWholeOnEveryWayTheRunEnds) {
  // This file makes the WriteFile tail ask its question, which gives ESC a dialog to quit from.
  Write("c/GO.BAT", "exists");
  const struct {
    std::string label;
    std::vector<uint8_t> tail;  // opcodes after the logged batch
    std::string keys;
    int exitStatus;
  } cases[] = {
      {"normal end", {format::op::End}, "", 0},
      {"quit in a dialog", {format::op::WriteFile}, "<Esc>", 0},
      {"warm restart", {format::op::WarmRestart}, "", 5},
      {"cold restart", {format::op::ColdRestart}, "", 6},
      {"Ctrl-C", {format::op::KeyWait}, "<C-c>", 255},
      {"keys used up", {format::op::KeyWait}, "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The directory left by the previous round is taken away, so that every run has one to create
    // and log.
    fs::remove_all(HostPath("c/APP"));
    ImageBuilder b;
    b.Add(format::op::CreateLog, {}, {"C:\\INSTALL.LOG"});
    b.Add(format::op::BatchBlock);
    b.Add(format::op::BatchDir, {}, {"C:\\APP"});
    b.Add(format::op::BatchEnd);
    for (uint8_t opcode : c.tail) {
      // The tails differ in their operands: WriteFile names the existing GO.BAT, KeyWait takes
      // four bytes, and the others take nothing.
      if (opcode == format::op::WriteFile) b.Add(opcode, {1}, {"C:\\GO.BAT", "line"});
      else if (opcode == format::op::KeyWait) b.Add(opcode, {13, 13, 13, 13});
      else b.Add(opcode);
    }
    // A child process is needed because these endings stop the whole program; its exit status
    // tells which way it ended.
    const RunResult run = RunChild(b, c.keys);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(Read("c/INSTALL.LOG"), "Created directory: C:\\APP\r\n");
  }
  RunResult steps = RunChild([] {
    ImageBuilder b;
    b.Add(format::op::CreateLog, {}, {"C:\\INSTALL.LOG"});
    b.Add(format::op::BatchBlock);
    b.Add(format::op::BatchDir, {}, {"C:\\STEPS"});
    b.Add(format::op::BatchEnd);
    // The script has 24 opcodes and no End, so the limit of 8 steps stops it among these
    // assignments, after the batch has made and logged its directory.
    for (int i = 0; i < 20; ++i) b.Add(format::op::SetUserVar1, {}, {"x"});
    return b;
  }(), "", {"--max-steps", "8"});
  EXPECT_EQ(steps.exitStatus, 4);
  EXPECT_EQ(Read("c/INSTALL.LOG"), "Created directory: C:\\STEPS\r\n");
}

}  // namespace
