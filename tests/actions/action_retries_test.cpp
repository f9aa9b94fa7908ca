// Failures whose dialog offers a retry (a write-protected disk, a drive
// that is not ready, a disk error), made to happen by the DOS layer's fault
// injection: after ENTER the action tries again and ends whole, with one
// log line for the file. A short write (a full disk) offers only quitting.
#include "actions/activity_log.h"
#include "actions/archive_extraction.h"
#include "actions/copy_file.h"
#include "actions/file_batch.h"
#include "actions/script_file.h"
#include "format/opcodes.h"
#include "platform/dos/fault_injection.h"
#include "tests/support/actions_fixture.h"

namespace {

using namespace actions_testing;
using platform::DosCall;

class ActionRetriesTest : public ActionsTest {
 protected:
  void TearDown() override {
    platform::ClearFaults();
    ActionsTest::TearDown();
  }
  // Starts the drives with `keys` and the fault, and opens C:\INSTALL.LOG.
  void StartWithFault(const std::string& keys, DosCall call, uint32_t nthUse, platform::Status status) {
    StartDrives(keys);
    actions::CreateActivityLog("C:\\INSTALL.LOG");
    platform::InjectFault(call, nthUse, status);
  }
  // The keys end in this marker: when it is the next key, the dialog has
  // taken every key before it, so the fault did fire.
  static constexpr char kMarker = '~';
  static void ExpectKeysTaken() { EXPECT_EQ(platform::ReadKey(), kMarker) << "no dialog took the keys"; }
  std::string CloseLog() const {
    actions::CloseActivityLog();
    return Read("c/INSTALL.LOG");
  }
  const std::string big_ = Incompressible(100000, 3);
};

struct RetryCase {
  std::string label;
  DosCall call;
  uint32_t nthUse;
  platform::Status status;
};

void PrintTo(const RetryCase& c, std::ostream* out) { *out << c.label; }

std::string CaseName(const testing::TestParamInfo<RetryCase>& info) { return info.param.label; }

class ExtractionRetry : public ActionRetriesTest, public testing::WithParamInterface<RetryCase> {};

TEST_P(ExtractionRetry, TheMemberIsWrittenAgainWhole) {
  fs::create_directories(HostPath("c/APP"));
  Write("a/DISK.ARC", PackArchive({{"FIRST.TXT", "first"}, {"BIG.DAT", big_}, {"LAST.TXT", "last"}}));
  StartWithFault("<Enter>~", GetParam().call, GetParam().nthUse, GetParam().status);
  const actions::ExtractResult result = actions::ExtractArchive("A:\\DISK.ARC", "C:\\APP", {});
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(result.quit);
  ExpectKeysTaken();
  EXPECT_EQ(Read("c/APP/FIRST.TXT"), "first");
  EXPECT_EQ(Read("c/APP/BIG.DAT"), big_);
  EXPECT_EQ(Read("c/APP/LAST.TXT"), "last");
  EXPECT_EQ(CloseLog(),
            "Extracted file: C:\\APP\\FIRST.TXT\r\n"
            "Extracted file: C:\\APP\\BIG.DAT\r\n"
            "Extracted file: C:\\APP\\LAST.TXT\r\n");
}

// Uses are counted from the fault on (the log is created before it); the
// log's own writes wait for its close.
INSTANTIATE_TEST_SUITE_P(Faults, ExtractionRetry,
                         testing::Values(RetryCase{"WriteProtectedMidMember", DosCall::Write, 3, 150},
                                         RetryCase{"NotReadyOnTheFirstWrite", DosCall::Write, 1, 152},
                                         RetryCase{"NotReadyOnCreate", DosCall::Create, 3, 152},
                                         RetryCase{"NotReadyOnClose", DosCall::Close, 2, 152}),
                         CaseName);

class CopyRetry : public ActionRetriesTest, public testing::WithParamInterface<RetryCase> {};

TEST_P(CopyRetry, TheFileIsCopiedAgainWhole) {
  Write("a/BIG.DAT", big_);
  fs::create_directories(HostPath("c/APP"));
  StartWithFault("<Enter>~", GetParam().call, GetParam().nthUse, GetParam().status);
  EXPECT_EQ(actions::CopyFiles("A:\\BIG.DAT", "C:\\APP", {}), actions::Outcome::Done);
  ExpectKeysTaken();
  EXPECT_EQ(Read("c/APP/BIG.DAT"), big_);
  EXPECT_EQ(CloseLog(), "Copied file: C:\\APP\\BIG.DAT\r\n");
}

INSTANTIATE_TEST_SUITE_P(Faults, CopyRetry,
                         testing::Values(RetryCase{"WriteProtected", DosCall::Write, 2, 150},
                                         RetryCase{"ReadDataError", DosCall::Read, 5, 154},
                                         RetryCase{"NotReadyOnCreate", DosCall::Create, 1, 152},
                                         RetryCase{"SeekErrorOnTheStamp", DosCall::SetStamp, 1, 156}),
                         CaseName);

TEST_F(ActionRetriesTest, AShortWriteIsAFullDiskThatOnlyQuits) {
  Write("a/BIG.DAT", big_);
  Write("a/DISK.ARC", PackArchive({{"BIG.DAT", big_}}));
  fs::create_directories(HostPath("c/APP"));
  fs::create_directories(HostPath("c/ARC"));
  // ENTER is not taken by the full-disk dialog; ESC is.
  StartWithFault("<Enter><Esc><Enter><Esc>~", DosCall::Write, 2, platform::kDiskWriteError);
  EXPECT_EQ(actions::CopyFiles("A:\\BIG.DAT", "C:\\APP", {}), actions::Outcome::Quit);
  platform::InjectFault(DosCall::Write, 2, platform::kDiskWriteError);
  EXPECT_TRUE(actions::ExtractArchive("A:\\DISK.ARC", "C:\\ARC", {}).quit);
  ExpectKeysTaken();
  EXPECT_EQ(List("c/APP"), std::vector<std::string>{});
  EXPECT_EQ(List("c/ARC"), std::vector<std::string>{});
  // The extraction's line stands before its data; no copy is claimed.
  EXPECT_EQ(CloseLog(), "Extracted file: C:\\ARC\\BIG.DAT\r\n");
}

TEST_F(ActionRetriesTest, AnArchiveThatCannotBeOpenedIsOpenedAgain) {
  Write("a/DISK.ARC", PackArchive({{"ONE.TXT", "1"}}));
  fs::create_directories(HostPath("c/APP"));
  StartWithFault("<Enter>~", DosCall::Open, 1, platform::kDriveNotReady);
  EXPECT_EQ(actions::ExtractInto("A:\\DISK.ARC", "C:\\APP", {}), actions::Outcome::Done);
  ExpectKeysTaken();
  EXPECT_EQ(Read("c/APP/ONE.TXT"), "1");
}

TEST_F(ActionRetriesTest, AScriptFileIsWrittenAgainWhole) {
  const std::vector<base::Text80> lines = {base::Text80("@ECHO OFF"), base::Text80("CD \\APP")};
  for (DosCall call : {DosCall::Create, DosCall::Write, DosCall::Close}) {
    fs::remove(HostPath("c/GO.BAT"));
    StartDrives("<Enter>~");
    platform::InjectFault(call, 1, platform::kWriteProtected);
    platform::TextFile file;
    ASSERT_EQ(actions::OpenScriptFile("C:\\GO.BAT", file), actions::Outcome::Done);
    EXPECT_EQ(actions::WriteScriptFile("C:\\GO.BAT", file, lines), actions::Outcome::Done);
    ExpectKeysTaken();
    EXPECT_EQ(Read("c/GO.BAT"), "@ECHO OFF\r\nCD \\APP\r\n");
    platform::ClearFaults();
  }
}

TEST_F(ActionRetriesTest, ALogWhoseCloseFailsStillLeavesTheWorkDone) {
  Write("a/DISK.ARC", PackArchive({{"ONE.TXT", "1"}}));
  fs::create_directories(HostPath("c/APP"));
  StartDrives();
  actions::CreateActivityLog("C:\\INSTALL.LOG");
  // The log's first write out fails: it is off, silently.
  platform::InjectFault(DosCall::Write, 1, platform::kDiskWriteError);
  actions::LogLine("Created directory: ", {std::string(5000, 'x')});
  EXPECT_FALSE(actions::LogIsOpen());
  EXPECT_EQ(actions::ExtractArchive("A:\\DISK.ARC", "C:\\APP", {}).status, 0);
  EXPECT_EQ(Read("c/APP/ONE.TXT"), "1");
}

}  // namespace
