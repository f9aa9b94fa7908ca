// The run ledger: what the actions report they made, kept as full DOS paths
// in order, said in words, and what an early end takes away again (the
// files being written, nothing finished).
#include "actions/run_ledger.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/platform.h"
#include "tests/support/scratch_tree.h"

namespace {

using actions::Ledger;
using actions::MadeKind;

// Every test works on a fresh scratch tree whose directory c stands for drive C:, with C:\APP as
// the current directory. The ledger is reached through free functions and not through the fixture,
// so it has to be emptied explicitly.
class RunLedgerTest : public ::testing::Test, protected testing_support::ScratchTree {
 protected:
  void SetUp() override {
    MakeTree("ledger", {"c/APP"});
    // The current directory matters to the first cases: it is what turns sub\one.txt into
    // C:\APP\SUB\ONE.TXT.
    ASSERT_EQ(platform::StartHostForTest({"--drive", "C=" + HostPath("c"), "--cwd", "C:\\APP"}), "");
    actions::ResetLedger();
  }
  void TearDown() override { RemoveTree(); }
};

std::vector<std::string> FilePaths() {
  std::vector<std::string> paths;
  for (const actions::MadeFile& file : Ledger().files) paths.push_back(file.path);
  return paths;
}

struct LedgerCase {
  const char* what;
  std::function<void()> notes;
  std::vector<std::string> directories;
  std::vector<std::string> files;
  std::vector<std::string> removed;
  std::string described;
};

TEST_F(RunLedgerTest, KeepsFullPathsInOrderAndSaysWhatWasMade) {
  using namespace actions;
  const LedgerCase cases[] = {
      {"nothing", [] {}, {}, {}, {}, ""},
      {"a directory and a file named relative to the current directory",
       [] {
         NoteDirectoryMade("c:\\app\\sub");
         NoteWriting("sub\\one.txt");
         // The start is noted in lower case and the end in upper case. Both have to come to the
         // same full path, or the file would still stand in the writing list that the loop expects
         // to be empty.
         NoteWritten("SUB\\ONE.TXT", MadeKind::Extracted);
       },
       {"C:\\APP\\SUB"},
       {"C:\\APP\\SUB\\ONE.TXT"},
       {},
       "made 1 directory (C:\\APP\\SUB) and 1 file"},
      {"a file written twice is listed once",
       [] {
         NoteWritten("C:\\A.TXT", MadeKind::Copied);
         NoteWritten("C:\\B.TXT", MadeKind::Copied);
         // With the dots resolved and the case raised this is C:\A.TXT again, so the list stays at
         // two entries and A.TXT keeps its first place.
         NoteWritten("c:\\.\\app\\..\\a.txt", MadeKind::Copied);
       },
       {},
       {"C:\\A.TXT", "C:\\B.TXT"},
       {},
       "made 2 files"},
      {"a damaged member removed again",
       [] {
         NoteWriting("C:\\BAD.DAT");
         // The removal takes the file off the writing list and puts it on the removed list. It
         // counts as nothing made, so the description stays empty.
         NoteRemoved("C:\\BAD.DAT");
       },
       {},
       {},
       {"C:\\BAD.DAT"},
       ""},
      {"a retry that succeeds after a removal",
       [] {
         NoteWriting("C:\\BIG.DAT");
         NoteRemoved("C:\\BIG.DAT");
         NoteWriting("C:\\BIG.DAT");
         // Finishing the file also takes its name off the removed list, which would otherwise
         // report a file that is there.
         NoteWritten("C:\\BIG.DAT", MadeKind::Copied);
       },
       {},
       {"C:\\BIG.DAT"},
       {},
       "made 1 file"},
      {"a start-up edit with its backup, through the temporary file",
       [] {
         NoteWriting("C:\\FMODTEMP.X2X", true);
         // The third argument names the temporary file under which the writing was noted. That
         // entry is closed, while the list of files gets the final name, and FMODTEMP.X2X appears
         // in no list.
         NoteWritten("C:\\AUTOEXEC.OLD", MadeKind::Backup, "C:\\FMODTEMP.X2X");
         NoteWriting("C:\\FMODTEMP.X2X", true);
         NoteWritten("C:\\AUTOEXEC.BAT", MadeKind::StartupEdited, "C:\\FMODTEMP.X2X");
       },
       {},
       {"C:\\AUTOEXEC.OLD", "C:\\AUTOEXEC.BAT"},
       {},
       "edited 1 start-up file (with 1 backup)"},
      {"everything",
       [] {
         NoteDirectoryMade("C:\\APP");
         NoteDirectoryMade("C:\\APP\\DATA");
         NoteWritten("C:\\APP\\X.EXE", MadeKind::Extracted);
         NoteWritten("C:\\APP\\GO.BAT", MadeKind::ScriptWritten);
         NoteWritten("C:\\AUTOEXEC.BAT", MadeKind::StartupEdited);
         NoteWritten("C:\\CONFIG.SYS", MadeKind::StartupEdited);
       },
       {"C:\\APP", "C:\\APP\\DATA"},
       {"C:\\APP\\X.EXE", "C:\\APP\\GO.BAT", "C:\\AUTOEXEC.BAT", "C:\\CONFIG.SYS"},
       {},
       "made 2 directories (C:\\APP, C:\\APP\\DATA) and 2 files, and edited 2 start-up files"},
  };
  for (const LedgerCase& c : cases) {
    // All cases share one ledger, so without this the entries of one case would run into the next.
    ResetLedger();
    c.notes();
    EXPECT_EQ(Ledger().directories, c.directories) << c.what;
    EXPECT_EQ(FilePaths(), c.files) << c.what;
    EXPECT_EQ(Ledger().removed, c.removed) << c.what;
    EXPECT_TRUE(Ledger().writing.empty()) << c.what;
    EXPECT_EQ(DescribeMade(), c.described) << c.what;
    // A file that was only removed does not count as something made; it takes a directory or a
    // finished file.
    EXPECT_EQ(MadeAnything(), !c.directories.empty() || !c.files.empty()) << c.what;
  }
}

TEST_F(RunLedgerTest, AnEarlyEndRemovesOnlyWhatIsBeingWritten) {
  // These files really exist on the scratch disk, because the removal is checked there as well as
  // in the ledger.
  Write("c/APP/DONE.TXT", "finished");
  Write("c/APP/PART.TXT", "half");
  Write("c/FMODTEMP.X2X", "scratch");
  actions::NoteLogCreated("C:\\APP\\SETUP.LOG");
  actions::NoteWritten("C:\\APP\\DONE.TXT", MadeKind::Copied);
  actions::NoteWriting("C:\\APP\\PART.TXT");
  // The flag sets the scratch file apart: an early end deletes it from the disk like PART.TXT, but
  // neither returns its name nor lists it as removed.
  actions::NoteWriting("C:\\FMODTEMP.X2X", true);

  EXPECT_EQ(actions::RemoveFilesBeingWritten(), std::vector<std::string>{"C:\\APP\\PART.TXT"});
  EXPECT_TRUE(Exists("c/APP/DONE.TXT"));
  EXPECT_FALSE(Exists("c/APP/PART.TXT"));
  EXPECT_FALSE(Exists("c/FMODTEMP.X2X"));
  EXPECT_EQ(FilePaths(), std::vector<std::string>{"C:\\APP\\DONE.TXT"});
  EXPECT_EQ(Ledger().removed, std::vector<std::string>{"C:\\APP\\PART.TXT"});
  EXPECT_EQ(Ledger().log, "C:\\APP\\SETUP.LOG");
  EXPECT_TRUE(Ledger().writing.empty());
}

}  // namespace
