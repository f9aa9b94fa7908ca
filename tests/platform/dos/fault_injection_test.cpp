// Injected faults: each DOS call fails with the chosen status at the chosen
// use and leaves the disk as it was; the --fault option sets the same
// faults for a whole run of build/INSTALL.
#include <gtest/gtest.h>

#include <functional>

#include "format/opcodes.h"
#include "platform/dos/fault_injection.h"
#include "platform/dos/state.h"
#include "tests/support/dos_fixture.h"
#include "tests/support/image_builder.h"

namespace {

namespace fs = std::filesystem;
using platform::DosCall;
using platform::DosFile;
using platform::Status;

// Sets faults with InjectFault or the --fault option, makes DOS calls on scratch drives, and
// checks the statuses returned against the files on the host. CallCases pairs a repeatable use of
// a call with a check that a failed use changed nothing, and one test runs them all through the
// same pattern. The file helpers are made public because the functions in that table are not
// members of the fixture. Faults are shared state that outlives a call, so TearDown clears them.
// The FaultOption tests run the finished program instead.
class FaultInjectionTest : public dos_testing::ScratchDrives {
 public:
  using ScratchDrives::Exists;
  using ScratchDrives::HostPath;
  using ScratchDrives::Read;
  using ScratchDrives::Write;

 protected:
  void SetUp() override {
    ScratchDrives::SetUp();
    Write("c/README.TXT", "hello");
    Write("c/FIND/A.TXT", "a");
    Write("c/FIND/B.TXT", "b");
    fs::create_directories(HostPath("c/GAMES"));
    Write("c/BIN/TOUCH.EXE", "#!/bin/sh\necho ran >> '" + HostPath("ran.out") + "'\n");
    fs::permissions(HostPath("c/BIN/TOUCH.EXE"), fs::perms::owner_all, fs::perm_options::add);
    // Comes last, when the drive's files are in place.
    Start();
  }
  void TearDown() override {
    // Without this, a fault that a test left unused could strike the next one.
    platform::ClearFaults();
    ScratchDrives::TearDown();
  }
};

// One use of a call, and what a use that failed must have left alone.
struct CallCase {
  const char* name;
  DosCall call;
  // Runs three times for each status, so it must first undo whatever its previous run left behind.
  std::function<Status(FaultInjectionTest&)> use;
  // Null where a failed use has nothing on the disk to check; `use` may then check its own
  // results.
  std::function<void(FaultInjectionTest&)> expectUntouched;
};

// Returns the status of the open alone. A failed open leaves nothing to close, so the close is
// skipped.
Status OpenAndClose(const char* path) {
  DosFile file;
  Status status = platform::DosOpenRead(path, file);
  if (file.IsOpen()) platform::DosClose(file);
  return status;
}

// Works like OpenAndClose, but a use that succeeds leaves an empty file on the disk.
Status CreateAndClose(const char* path) {
  DosFile file;
  Status status = platform::DosCreate(path, file);
  if (file.IsOpen()) platform::DosClose(file);
  return status;
}

// A fresh handle on README.TXT for a call that needs one.
Status WithOpenFile(const std::function<Status(DosFile&)>& body, bool forWriting = false) {
  DosFile file;
  // Creating the file again empties it, so nothing from an earlier use can pass for the result of
  // a later write.
  Status opened = forWriting ? platform::DosCreate("C:\\WRITTEN.TXT", file) : platform::DosOpenRead("C:\\README.TXT", file);
  EXPECT_EQ(opened, 0);
  Status status = body(file);
  // The body may have closed the file itself, as the "close" case does; a second close here would
  // be one too many.
  if (file.IsOpen()) platform::DosClose(file);
  return status;
}

// Builds one entry per call that returns a status. DiskFree returns a number of bytes instead and
// has a test of its own below.
std::vector<CallCase> CallCases() {
  return {
      {"open", DosCall::Open, [](FaultInjectionTest&) { return OpenAndClose("C:\\README.TXT"); }, nullptr},
      {"create", DosCall::Create,
       [](FaultInjectionTest& t) {
         // Removes the file of the previous use, so that one found after a failure must come from
         // the failed call.
         fs::remove(t.HostPath("c/NEW.TXT"));
         return CreateAndClose("C:\\NEW.TXT");
       },
       [](FaultInjectionTest& t) { EXPECT_FALSE(t.Exists("c/NEW.TXT")); }},
      {"read", DosCall::Read,
       [](FaultInjectionTest&) {
         return WithOpenFile([](DosFile& file) {
           char buffer[16];
           uint16_t got = 0;
           Status status = platform::DosRead(file, buffer, sizeof buffer, got);
           // README.TXT holds the 5 bytes of "hello", fewer than the buffer takes; a failed read
           // must report 0.
           EXPECT_EQ(got, status == 0 ? 5u : 0u);
           return status;
         });
       },
       nullptr},
      {"write", DosCall::Write,
       [](FaultInjectionTest&) {
         return WithOpenFile(
             [](DosFile& file) {
               uint16_t written = 0;
               return platform::DosWrite(file, "abcd", 4, written);
             },
             true);
       },
       [](FaultInjectionTest& t) { EXPECT_EQ(t.Read("c/WRITTEN.TXT"), ""); }},
      {"close", DosCall::Close, [](FaultInjectionTest&) { return WithOpenFile(platform::DosClose); }, nullptr},
      {"delete", DosCall::Delete,
       [](FaultInjectionTest& t) {
         // Puts the file back, since a use that succeeded has deleted it.
         t.Write("c/GONE.TXT", "x");
         return platform::DosDelete("C:\\GONE.TXT");
       },
       [](FaultInjectionTest& t) { EXPECT_TRUE(t.Exists("c/GONE.TXT")); }},
      {"makedir", DosCall::MakeDir,
       [](FaultInjectionTest& t) {
         fs::remove(t.HostPath("c/MADE"));
         return platform::DosMakeDirectory("C:\\MADE");
       },
       [](FaultInjectionTest& t) { EXPECT_FALSE(t.Exists("c/MADE")); }},
      {"changedir", DosCall::ChangeDir,
       [](FaultInjectionTest&) {
         // Index 2 is C:, with A: as 0. An empty current directory is the root, so a change to
         // GAMES would show.
         platform::Dos().drives[2].current.clear();
         return platform::DosChangeDirectory("C:\\GAMES");
       },
       [](FaultInjectionTest&) { EXPECT_TRUE(platform::Dos().drives[2].current.empty()); }},
      {"findfirst", DosCall::FindFirst,
       [](FaultInjectionTest&) {
         platform::SearchRec rec;
         Status status = platform::DosFindFirst("C:\\FIND\\*.TXT", 0, rec);
         // A failed search must leave the name empty.
         EXPECT_EQ(rec.name, status == 0 ? "A.TXT" : "");
         return status;
       },
       nullptr},
      {"findnext", DosCall::FindNext,
       [](FaultInjectionTest&) {
         platform::SearchRec rec;
         // This search is a use of FindFirst, so it does not advance the count of the FindNext
         // fault.
         EXPECT_EQ(platform::DosFindFirst("C:\\FIND\\*.TXT", 0, rec), 0);
         Status status = platform::DosFindNext(rec);
         // After a failure the record still holds the file found before.
         EXPECT_EQ(rec.name, status == 0 ? "B.TXT" : "A.TXT");
         return status;
       },
       nullptr},
      {"getstamp", DosCall::GetStamp,
       [](FaultInjectionTest&) {
         return WithOpenFile([](DosFile& file) {
           // Starts at 1 so that the check can tell a failed call that sets the stamp to 0 from
           // one that leaves it alone.
           uint32_t stamp = 1;
           Status status = platform::DosGetFileTime(file, stamp);
           EXPECT_EQ(stamp != 0, status == 0);
           return status;
         });
       },
       nullptr},
      {"setstamp", DosCall::SetStamp,
       [](FaultInjectionTest& t) {
         // The previous use set the file back to 1992, so its time is renewed before the next.
         fs::last_write_time(t.HostPath("c/README.TXT"), fs::file_time_type::clock::now());
         // The date is the high word: year since 1980, month and day, here 12, 1 and 1 for 1
         // January 1992. The low word, the time, is 0 for midnight.
         return WithOpenFile([](DosFile& file) { return platform::DosSetFileTime(file, (12u << 9 | 1u << 5 | 1u) << 16); });
       },
       [](FaultInjectionTest& t) {
         auto age = fs::file_time_type::clock::now() - fs::last_write_time(t.HostPath("c/README.TXT"));
         EXPECT_LT(age, std::chrono::hours(24));  // not set back to 1992
       }},
      {"exec", DosCall::Exec,
       [](FaultInjectionTest& t) {
         // The program appends to this file when it runs, so its absence afterwards proves that it
         // did not start.
         fs::remove(t.HostPath("ran.out"));
         return platform::DosExec("C:\\BIN\\TOUCH.EXE", "");
       },
       [](FaultInjectionTest& t) { EXPECT_FALSE(t.Exists("ran.out")); }},
  };
}

TEST_F(FaultInjectionTest, EveryCallFailsAtItsNthUseWithTheChosenStatusAndThenWorksAgain) {
  for (const CallCase& c : CallCases()) {
    SCOPED_TRACE(c.name);
    // kDiskWriteError is left out because a write that meets it returns 0 and stores half, which
    // would not fit the pattern below.
    for (Status status : {platform::kWriteProtected, platform::kDriveNotReady, platform::kAccessDenied,
                          platform::kPathNotFound}) {
      SCOPED_TRACE(status);
      platform::ClearFaults();
      // Aims at the second use, so the three uses that follow must give 0, the status, and 0
      // again.
      platform::InjectFault(c.call, 2, status);
      EXPECT_EQ(c.use(*this), 0);
      EXPECT_EQ(c.use(*this), status);
      // Must come before the third use, which succeeds and makes the very change that is looked
      // for here.
      if (c.expectUntouched) c.expectUntouched(*this);
      EXPECT_EQ(c.use(*this), 0);
    }
  }
}

TEST_F(FaultInjectionTest, CountUsesFailInARowAndOnlyTheChosenCallIsCounted) {
  // Starts at use 1 and lasts for 3 uses, so opens 1 to 3 fail and the fourth works.
  platform::InjectFault(DosCall::Open, 1, platform::kDriveNotReady, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CreateAndClose("C:\\NEW.TXT"), 0);  // creates are not opens
    EXPECT_EQ(OpenAndClose("C:\\README.TXT"), platform::kDriveNotReady) << i;
  }
  EXPECT_EQ(OpenAndClose("C:\\README.TXT"), 0);
}

TEST_F(FaultInjectionTest, UsesAreCountedFromWhenTheFaultIsSetAndEachFaultKeepsItsOwnCount) {
  // These two opens come before any fault is set. If they counted, the faults below would strike
  // too early.
  EXPECT_EQ(OpenAndClose("C:\\README.TXT"), 0);
  EXPECT_EQ(OpenAndClose("C:\\README.TXT"), 0);
  platform::InjectFault(DosCall::Open, 2, platform::kAccessDenied);
  platform::InjectFault(DosCall::Open, 2, platform::kPathNotFound);  // same use: the first set wins
  // Its count goes on through the use that another fault has failed: the opens below give 0,
  // access denied, path not found and 0.
  platform::InjectFault(DosCall::Open, 3, platform::kPathNotFound);
  EXPECT_EQ(OpenAndClose("C:\\README.TXT"), 0);
  EXPECT_EQ(OpenAndClose("C:\\README.TXT"), platform::kAccessDenied);
  EXPECT_EQ(OpenAndClose("C:\\README.TXT"), platform::kPathNotFound);
  EXPECT_EQ(OpenAndClose("C:\\README.TXT"), 0);
}

TEST_F(FaultInjectionTest, ClearFaultsAndAFreshHostRemoveEveryFault) {
  platform::InjectFault(DosCall::Open, 1, platform::kAccessDenied);
  platform::ClearFaults();
  EXPECT_EQ(OpenAndClose("C:\\README.TXT"), 0);
  platform::InjectFault(DosCall::Open, 1, platform::kAccessDenied);
  // Starts the host again without calling ClearFaults, so the fault set just above must go with
  // the old host.
  Start();
  EXPECT_EQ(OpenAndClose("C:\\README.TXT"), 0);
  // Zero uses or a zero count set nothing.
  platform::InjectFault(DosCall::Open, 0, platform::kAccessDenied);
  // The last argument is the number of uses that fail, here none.
  platform::InjectFault(DosCall::Open, 1, platform::kAccessDenied, 0);
  EXPECT_EQ(OpenAndClose("C:\\README.TXT"), 0);
}

TEST_F(FaultInjectionTest, AShortWriteStoresTheFirstHalfAndRefusesTheRest) {
  DosFile file;
  ASSERT_EQ(platform::DosCreate("C:\\FULL.TXT", file), 0);
  // On a write this status means a full disk: the call itself returns 0, and only the count
  // written shows that something is missing.
  platform::InjectFault(DosCall::Write, 2, platform::kDiskWriteError);
  uint16_t written = 0;
  EXPECT_EQ(platform::DosWrite(file, "0123", 4, written), 0);
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(platform::DosWrite(file, "abcdefg", 7, written), 0);
  // Half of 7, rounded down, is 3, so "abc" is stored and "defg" is not.
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(platform::DosWrite(file, "XY", 2, written), 0);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(platform::DosClose(file), 0);
  // The write after the short one goes on right behind "abc", with no gap for the refused bytes.
  EXPECT_EQ(Read("c/FULL.TXT"), "0123abcXY");
}

TEST_F(FaultInjectionTest, OtherWriteFaultsStoreNothing) {
  DosFile file;
  ASSERT_EQ(platform::DosCreate("C:\\PROT.TXT", file), 0);
  platform::InjectFault(DosCall::Write, 1, platform::kWriteProtected);
  // Starts at a value that no write here could give, so the check below proves that the failed
  // call set it to 0.
  uint16_t written = 9;
  EXPECT_EQ(platform::DosWrite(file, "abcd", 4, written), platform::kWriteProtected);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(platform::DosClose(file), 0);
  EXPECT_EQ(Read("c/PROT.TXT"), "");
}

TEST_F(FaultInjectionTest, AFailedCloseStillClosesTheHandleAndWritesWhatWasHeld) {
  DosFile file;
  ASSERT_EQ(platform::DosCreate("C:\\HELD.TXT", file), 0);
  uint16_t written = 0;
  ASSERT_EQ(platform::DosWrite(file, "held", 4, written), 0);
  platform::InjectFault(DosCall::Close, 1, platform::kDiskWriteError);
  // The status reports a failure, yet the handle is gone and the data is on the disk, so a caller
  // must not close it again.
  EXPECT_EQ(platform::DosClose(file), platform::kDiskWriteError);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(Read("c/HELD.TXT"), "held");
  // A handle that is not open is no use of the call.
  platform::InjectFault(DosCall::Close, 1, platform::kDiskWriteError);
  // This close is refused without using up the fault, which then strikes the next real close.
  EXPECT_EQ(platform::DosClose(file), platform::kFileNotOpen);
  EXPECT_EQ(WithOpenFile(platform::DosClose), platform::kDiskWriteError);
}

TEST_F(FaultInjectionTest, TextFilesFailThroughTheSameHandles) {
  platform::TextFile text;
  platform::InjectFault(DosCall::Write, 1, platform::kWriteProtected);
  ASSERT_EQ(platform::TextCreate("C:\\LOG.TXT", text), 0);
  EXPECT_EQ(platform::TextWriteLine(text, "a line"), 0);  // held until the close
  // The line reaches DosWrite only when the text file is closed, so that is where the write's
  // failure appears.
  EXPECT_EQ(platform::TextClose(text), platform::kWriteProtected);
  EXPECT_EQ(Read("c/LOG.TXT"), "");

  platform::InjectFault(DosCall::Read, 1, platform::kDriveNotReady);
  ASSERT_EQ(platform::TextOpenRead("C:\\README.TXT", text), 0);
  std::string line;
  Status status = 0;
  // A false result alone does not say why there is no line; the status carries the drive's error.
  EXPECT_FALSE(platform::TextReadLine(text, line, status));
  EXPECT_EQ(status, platform::kDriveNotReady);
  EXPECT_EQ(platform::TextClose(text), 0);

  platform::InjectFault(DosCall::Open, 1, platform::kPathNotFound);
  EXPECT_EQ(platform::TextOpenRead("C:\\README.TXT", text), platform::kPathNotFound);
  EXPECT_FALSE(text.file.IsOpen());
}

TEST_F(FaultInjectionTest, DiskFreeReadsAsAFullDiskOrAsADriveThatCannotBeRead) {
  // Comes before the faults are set, because starting the host removes them.
  Start({"--free", "C=123456"});
  platform::InjectFault(DosCall::DiskFree, 1, platform::kDiskWriteError);
  platform::InjectFault(DosCall::DiskFree, 2, platform::kDriveNotReady);
  // DiskFree counts drives from 1, so 3 is C:, unlike the index 2 used for Dos().drives. A full
  // disk reads as 0, an unreadable drive as -1, and the third use gives the real figure.
  EXPECT_EQ(platform::DosDiskFree(3), 0);
  EXPECT_EQ(platform::DosDiskFree(3), -1);
  EXPECT_EQ(platform::DosDiskFree(3), 123456);
}

TEST_F(FaultInjectionTest, TheFaultOptionSetsFaultsForTheRun) {
  // Call, use, status and an optional count. The first fails the second open with 150, the second
  // fails two creates in a row with 5, and both ways of joining an option to its value are tried.
  Start({"--fault", "open:2:150", "--fault=create:1:5:2"});
  EXPECT_EQ(OpenAndClose("C:\\README.TXT"), 0);
  EXPECT_EQ(OpenAndClose("C:\\README.TXT"), platform::kWriteProtected);
  EXPECT_EQ(OpenAndClose("C:\\README.TXT"), 0);
  EXPECT_EQ(CreateAndClose("C:\\NEW.TXT"), platform::kAccessDenied);
  EXPECT_EQ(CreateAndClose("C:\\NEW.TXT"), platform::kAccessDenied);
  EXPECT_EQ(CreateAndClose("C:\\NEW.TXT"), 0);
}

TEST_F(FaultInjectionTest, MalformedFaultOptionsAreRefused) {
  // Covers missing and surplus parts, names that are unknown or in the wrong case, a use or count
  // of 0, codes 0 and 256 just outside the range, and a sign, a letter or a blank where digits
  // belong.
  for (const char* value : {"", "write", "write:3", "write:3:", "Write:3:101", "format:1:5", "write:0:101",
                            "write:3:0", "write:3:256", "write:3:101:0", "write:3:101:2:1", "write:x:101",
                            "write:-1:101", "write:3:101:", "write: 3:101"}) {
    // The refusal has to come from the start of the host, with a message that names the option.
    std::string error = platform::StartHostForTest({"--drive", "C=" + HostPath("c"), "--fault", value});
    EXPECT_NE(error.find("--fault"), std::string::npos) << "'" << value << "' gave '" << error << "'";
  }
}

// The option on the command line of build/INSTALL: the free-space check of
// a script sees a full disk at the use chosen and goes on at any other.
TEST(FaultOption, EndToEndTheChosenUseOfTheRunFails) {
  testing_support::ImageBuilder b;
  b.Add(format::op::RequiredSpace, {0, 0, 0, 1, 0, 0, 0, 0});  // 1,000 bytes
  // Two checks, so the run asks for the free space twice and a fault can strike the second alone.
  b.Add(format::op::CheckSpace, {}, {"C:\\GAMES"});
  b.Add(format::op::CheckSpace, {}, {"C:\\GAMES"});
  b.Add(format::op::End);
  std::string dir = testing_support::MakeScratchDir("fault-option");
  std::string image = dir + "/check.img";
  ASSERT_TRUE(b.Save(image));
  auto run = [&](const std::string& fault) {
    // 5,000 bytes free against 1,000 required, so a full disk can come from the fault alone.
    return testing_support::RunInstall(
        {"--image", image, "--drive", "C=" + dir, "--free", "C=5000", "--keys", "<Enter>", "--fault", fault});
  };
  // Looks for the message in the rows of the screen that the run left behind.
  auto showsFullDisk = [](const testing_support::RunResult& r) {
    for (const std::string& row : r.dump.rows)
      if (row.find("Not enough free space") != std::string::npos) return true;
    return false;
  };
  // The third use is never reached, so both checks pass and the script ends normally.
  testing_support::RunResult passes = run("diskfree:3:101");
  EXPECT_EQ(passes.exitStatus, 0) << passes.stderrText;
  EXPECT_FALSE(showsFullDisk(passes));
  testing_support::RunResult full = run("diskfree:2:101");
  EXPECT_EQ(full.exitStatus, 3) << full.stderrText;  // the dialog waits for a key
  EXPECT_TRUE(showsFullDisk(full));
  fs::remove_all(dir);
}

TEST(FaultOption, HelpDocumentsIt) {
  testing_support::RunResult help = testing_support::RunProgram(INSTALL_BINARY, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  // Matches the usage text exactly, so a change to the option's form must be made in the help and
  // here together.
  EXPECT_NE(help.stdoutText.find("--fault CALL:N:CODE[:COUNT]"), std::string::npos);
}

}  // namespace
