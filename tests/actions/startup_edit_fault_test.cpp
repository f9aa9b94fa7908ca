// The start-up file edit on a disk whose calls fail (the DOS layer's fault
// injection): each failure shows the dialog for its code, the user's file
// stays whole with no temporary file left, a retry where the dialog offers
// one goes on, and a quit ends the run.
#include <cctype>

#include "format/opcodes.h"
#include "tests/support/startup_edit_fixture.h"

namespace {

namespace fs = std::filesystem;
using startup_testing::DialogCode;
using startup_testing::DialogTitle;
using testing_support::ImageBuilder;

// More than one read-ahead of the text layer (4,096 bytes), so that a second
// read fails with lines already written to the temporary file.
std::string Original() {
  std::string text;
  for (int i = 0; text.size() < 10000; ++i) text += "ECHO line " + std::to_string(i) + "\r\n";
  return text + "PATH C:\\DOS\r\n";
}

std::string Edited() {
  std::string text = Original();
  return text.substr(0, text.size() - 2) + ";C:\\TOOLS;\r\n";
}

ImageBuilder EditScript(bool withBackup) {
  ImageBuilder b;
  b.Add(format::op::EditBlock);
  b.Add(format::op::EditFile, {}, {"C:\\AUTOEXEC.BAT"});
  if (withBackup) b.Add(format::op::EditBackup, {}, {"AUTOEXEC.OLD"});
  b.Add(format::op::EditPath, {}, {"C:\\TOOLS"});
  b.Add(format::op::EditEnd);
  b.Add(format::op::SetUserVar1, {}, {"went on"});
  b.Add(format::op::TextAt, {1, 1, 7, 0}, {"$USERVAR1"});
  b.Add(format::op::End);
  return b;
}

struct FaultCase {
  const char* what;
  const char* fault;
  bool withBackup;
  const char* title;
  const char* code;
  bool retryOffered;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.what << " (" << c.fault << ")"; }

class StartupEditFaultTest : public startup_testing::ScratchDisk,
                             public ::testing::WithParamInterface<FaultCase> {};

TEST_P(StartupEditFaultTest, TheFileStaysWholeAndTheDialogShowsTheCode) {
  const FaultCase& c = GetParam();
  const std::string original = Original();
  const std::vector<std::string> fault = {"--fault", c.fault};
  Write("c/AUTOEXEC.BAT", original);

  // The fed keys run out at the dialog: the file as it was, no backup made
  // in part, and no temporary file (one made before the dialog, when the
  // file cannot be opened, goes with the early end).
  testing_support::RunResult shown = RunChild(EditScript(c.withBackup), "", fault);
  ASSERT_EQ(shown.exitStatus, 3) << shown.stderrText;
  EXPECT_NE(DialogTitle(shown.dump).find(c.title), std::string::npos) << DialogTitle(shown.dump);
  EXPECT_EQ(DialogCode(shown.dump).substr(0, std::string(c.code).size()), c.code);
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), original);
  EXPECT_FALSE(Exists("c/FMODTEMP.X2X"));
  EXPECT_FALSE(Exists("c/AUTOEXEC.OLD"));

  // ESC: the run ends, and the disk is as it was.
  testing_support::RunResult quit = RunChild(EditScript(c.withBackup), "<Esc>", fault);
  EXPECT_EQ(quit.exitStatus, 0);
  EXPECT_EQ(quit.dump.Text(1, 1, 7), "       ");
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), original);
  EXPECT_FALSE(Exists("c/FMODTEMP.X2X"));
  EXPECT_FALSE(Exists("c/AUTOEXEC.OLD"));

  // ENTER, where offered: the fault has passed, so the edit is made.
  if (!c.retryOffered) return;
  testing_support::RunResult retried = RunChild(EditScript(c.withBackup), "<Enter>", fault);
  EXPECT_EQ(retried.exitStatus, 0) << DialogTitle(retried.dump);
  EXPECT_EQ(retried.dump.Text(1, 1, 7), "went on");
  EXPECT_EQ(Read("c/AUTOEXEC.BAT"), Edited());
  if (c.withBackup) {
    EXPECT_EQ(Read("c/AUTOEXEC.OLD"), original);
  }
  EXPECT_FALSE(Exists("c/FMODTEMP.X2X"));
}

// Without a backup the calls come in this order: create the temporary file,
// open the file, read it in pieces of 4,096 bytes, write the new content
// (held back and written out in pieces and at the close), close it, put it
// in place. With a backup the copy comes first: open the file, probe the
// backup's name (an open), create the copy, read, write, close.
const FaultCase kFaultCases[] = {
    {"the first read fails", "read:1:154", false, "Disk Error", "154", true},
    {"a read fails after lines were written", "read:2:152", false, "Drive is not ready", "152", true},
    {"a read error with no retry", "read:2:100", false, "Unrecognized Error", "100", false},
    {"the disk fills while writing", "write:1:101", false, "This disk is full!", "101", false},
    {"the disk is write-protected while writing", "write:1:150", false, "This disk is write-protected", "150",
     true},
    {"the close finds the disk full", "close:1:101", false, "This disk is full!", "101", false},
    {"putting the new content in place fails", "replace:1:152", false, "Drive is not ready", "152", true},
    {"the file cannot be opened for a moment", "open:1:5", false, "Cannot locate file: AUTOEXEC.BAT", "2", true},
    {"the temporary file cannot be created", "create:1:150", false, "Access denied", "5", false},
    {"the backup copy fills the disk", "write:1:101", true, "This disk is full!", "101", false},
    {"the backup copy cannot read the file", "read:1:154", true, "Disk Error", "154", true},
    {"the backup copy cannot be created", "create:1:150", true, "This disk is write-protected", "150", true},
    {"the backup cannot be put in place", "replace:1:5", true, "Access denied", "5", false},
};

std::string FaultCaseName(const ::testing::TestParamInfo<FaultCase>& info) {
  std::string name;
  bool upper = true;
  for (const char* p = info.param.what; *p; ++p) {
    if (!std::isalnum(static_cast<unsigned char>(*p))) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
    upper = false;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, StartupEditFaultTest, ::testing::ValuesIn(kFaultCases), FaultCaseName);

}  // namespace
