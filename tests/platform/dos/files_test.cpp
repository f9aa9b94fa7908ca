// File handles, directories, drives, free space, version and devices.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <ctime>

#include "base/ascii.h"
#include "platform/dos/device.h"
#include "platform/dos/names.h"
#include "platform/dos/path.h"
#include "platform/dos/stamp.h"
#include "platform/host.h"
#include "tests/support/dos_fixture.h"

namespace {

namespace fs = std::filesystem;

using platform::DosFile;
using platform::Status;

// Drives the DOS file calls against a scratch tree of host directories and checks both the status
// they return and what the host disk holds afterwards. The fixture writes its files first; a test
// then starts the host with its options, and only after that makes DOS calls, since drives and
// current directories belong to the started host and not to the fixture. Results are mostly
// checked from the other side: what a DOS call wrote is read back through the host path, and host
// files are read through DOS paths.
class DosFilesTest : public dos_testing::ScratchDrives {
 protected:
  void SetUp() override {
    ScratchDrives::SetUp();
    Write("c/README.TXT", "hello");
    // The host name is in lower case, so a DOS path in upper case reaches it only if the lookup
    // ignores case.
    Write("c/lower.txt", "lower case");
    Write("c/RO.TXT", "keep me");
    MakeReadOnly("c/RO.TXT");
    Write("c/GAMES/SUB/DEEP.DAT", "deep");
    Write("outside/secret.txt", "secret");
    // A relative link target is resolved from the directory of the link, here c, so this one leads
    // out of drive C:.
    fs::create_symlink("../outside/secret.txt", HostPath("c/SECRET"));
    // The target is not created, so the link leads to nothing; a delete must refuse it and leave
    // it in place.
    fs::create_symlink("../outside/made.txt", HostPath("c/DANGLE"));
  }

  // Makes a single read of at most 256 bytes, so it suits only short files: a longer one would
  // come back cut without a failure.
  std::string ReadAll(std::string_view dosPath) {
    DosFile file;
    EXPECT_EQ(platform::DosOpenRead(dosPath, file), 0);
    char buffer[256];
    uint16_t got = 0;
    EXPECT_EQ(platform::DosRead(file, buffer, sizeof buffer, got), 0);
    EXPECT_EQ(platform::DosClose(file), 0);
    return std::string(buffer, got);
  }

  // Returns the status of the create if that fails, with nothing written, and otherwise the status
  // of the write. The length is narrowed to 16 bits, so `bytes` must stay below 65536.
  static Status Create(std::string_view dosPath, std::string_view bytes) {
    DosFile file;
    Status status = platform::DosCreate(dosPath, file);
    if (status != 0) return status;
    uint16_t written = 0;
    status = platform::DosWrite(file, bytes.data(), static_cast<uint16_t>(bytes.size()), written);
    EXPECT_EQ(written, bytes.size());
    platform::DosClose(file);
    return status;
  }

  // Drive numbers in this call count from 1 for A:, with 0 for the current drive, so 4 is D:.
  // DosCurrentDrive and DosSelectDrive count from 0, where D: is 3.
  static std::string CurrentDirectory(uint8_t drive = 0) {
    std::string path;
    EXPECT_EQ(platform::DosGetCurrentDirectory(drive, path), 0);
    return path;
  }
};

TEST_F(DosFilesTest, OpenReadsExistingFilesAndReportsWhyOthersFail) {
  Start();
  EXPECT_EQ(ReadAll("C:\\README.TXT"), "hello");
  EXPECT_EQ(ReadAll("c:\\LOWER.TXT"), "lower case");
  // A missing last name gives kFileNotFound, but a missing directory before it gives
  // kPathNotFound. A wildcard in the name counts as a file not found here, whereas a create
  // answers it with kPathNotFound.
  const std::pair<const char*, Status> failures[] = {
      {"C:\\NOPE.TXT", platform::kFileNotFound},  {"C:\\NODIR\\X.TXT", platform::kPathNotFound},
      {"Q:\\X.TXT", platform::kInvalidDrive},     {"C:\\GAMES", platform::kAccessDenied},
      {"C:\\SECRET", platform::kAccessDenied},    {"C:\\BAD?.TXT", platform::kFileNotFound},
  };
  for (const auto& [path, status] : failures) {
    DosFile file;
    EXPECT_EQ(platform::DosOpenRead(path, file), status) << path;
    // A failed open must leave the handle closed, or the caller would take it for a usable file.
    EXPECT_FALSE(file.IsOpen()) << path;
  }
}

TEST_F(DosFilesTest, CreateMakesUpperCaseNamesAndEmptiesExistingFiles) {
  Start();
  // GAMES exists and is matched whatever the case typed; only the new last name has to be turned
  // into upper case.
  EXPECT_EQ(Create("c:\\games\\newfile.txt", "new"), 0);
  EXPECT_EQ(Read("c/GAMES/NEWFILE.TXT"), "new");
  EXPECT_FALSE(Exists("c/GAMES/newfile.txt"));
  EXPECT_EQ(Create("C:\\LOWER.TXT", "x"), 0);  // the existing host file, whatever its case
  // The file held ten bytes before; finding exactly one shows that the create emptied it and did
  // not just overwrite its start.
  EXPECT_EQ(Read("c/lower.txt"), "x");
  EXPECT_FALSE(Exists("c/LOWER.TXT"));
  // Names are cut to eight characters and extensions to three: VERYLONGNAME becomes VERYLONG and
  // TEXT becomes TEX.
  EXPECT_EQ(Create("C:\\VERYLONGNAME.TEXT", "cut"), 0);
  EXPECT_EQ(Read("c/VERYLONG.TEX"), "cut");
}

TEST_F(DosFilesTest, CreateRefusesWhatDosWouldRefuse) {
  Start();
  const std::pair<const char*, Status> failures[] = {
      {"C:\\RO.TXT", platform::kAccessDenied},      {"C:\\GAMES", platform::kAccessDenied},
      {"C:\\NODIR\\X.TXT", platform::kPathNotFound}, {"C:\\BAD*.TXT", platform::kPathNotFound},
      {"Q:\\X.TXT", platform::kInvalidDrive},
  };
  for (const auto& [path, status] : failures) EXPECT_EQ(Create(path, "bad"), status) << path;
  // The status alone is not enough: a create that emptied the file before refusing it would still
  // have destroyed the contents.
  EXPECT_EQ(Read("c/RO.TXT"), "keep me");
  EXPECT_EQ(Read("outside/secret.txt"), "secret");
  EXPECT_FALSE(Exists("outside/made.txt"));
}

TEST_F(DosFilesTest, ReadAndWriteCountBytesAndClosedFilesAreNotOpen) {
  Start();
  DosFile file;
  ASSERT_EQ(platform::DosCreate("C:\\DATA.BIN", file), 0);
  // 3000 bytes do not divide into blocks of 2048, so the reads below must give 2048, then 952,
  // then 0.
  std::string bytes(3000, '\x5A');
  uint16_t count = 0;
  EXPECT_EQ(platform::DosWrite(file, bytes.data(), 3000, count), 0);
  EXPECT_EQ(count, 3000);
  EXPECT_EQ(platform::DosClose(file), 0);
  // Closing marks the handle as not open, so a second close, a read or a write is told so and
  // cannot reach a descriptor number that has since been given to another file.
  EXPECT_EQ(platform::DosClose(file), platform::kFileNotOpen);
  EXPECT_EQ(platform::DosRead(file, bytes.data(), 10, count), platform::kFileNotOpen);
  EXPECT_EQ(platform::DosWrite(file, bytes.data(), 10, count), platform::kFileNotOpen);

  ASSERT_EQ(platform::DosOpenRead("C:\\DATA.BIN", file), 0);
  char buffer[2048];
  EXPECT_EQ(platform::DosRead(file, buffer, 2048, count), 0);
  EXPECT_EQ(count, 2048);
  EXPECT_EQ(platform::DosRead(file, buffer, 2048, count), 0);
  EXPECT_EQ(count, 952);
  // The end of the file is a successful read of zero bytes, not an error; callers must look at the
  // count.
  EXPECT_EQ(platform::DosRead(file, buffer, 2048, count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(platform::DosWrite(file, buffer, 1, count), platform::kAccessDenied);  // opened read-only
  platform::DosClose(file);
}

TEST_F(DosFilesTest, DeleteRemovesFilesOnly) {
  Start();
  EXPECT_EQ(platform::DosDelete("C:\\readme.txt"), 0);
  EXPECT_FALSE(Exists("c/README.TXT"));
  EXPECT_EQ(platform::DosDelete("C:\\README.TXT"), platform::kFileNotFound);
  EXPECT_EQ(platform::DosDelete("C:\\NODIR\\X"), platform::kPathNotFound);
  // On a POSIX host, removing a file depends on the permissions of its directory and not on those
  // of the file, so the DOS layer has to make this refusal itself.
  EXPECT_EQ(platform::DosDelete("C:\\RO.TXT"), platform::kAccessDenied);
  EXPECT_EQ(platform::DosDelete("C:\\GAMES"), platform::kAccessDenied);
  EXPECT_EQ(platform::DosDelete("C:\\SECRET"), platform::kAccessDenied);
  EXPECT_TRUE(Exists("c/RO.TXT"));
  EXPECT_TRUE(Exists("outside/secret.txt"));
}

// A link inside the drive is a directory entry of its own: deleting it
// removes the entry and leaves the file (or the other name) it leads to.
TEST_F(DosFilesTest, DeleteOfALinkInsideTheDriveRemovesTheLinkItself) {
  Write("c/GAMES/TARGET.DAT", "target");
  fs::create_symlink("GAMES/TARGET.DAT", HostPath("c/ALIAS.DAT"));
  // Unlike the link above, this one carries the whole host path of its target and lies in another
  // directory, so both ways of writing a target are covered.
  fs::create_symlink(HostPath("c/GAMES/TARGET.DAT"), HostPath("c/GAMES/SUB/ABS.DAT"));
  fs::create_symlink("GAMES", HostPath("c/DIRLINK"));
  Start();
  EXPECT_EQ(platform::DosDelete("C:\\ALIAS.DAT"), 0);
  EXPECT_FALSE(Exists("c/ALIAS.DAT"));
  EXPECT_EQ(Read("c/GAMES/TARGET.DAT"), "target");
  EXPECT_EQ(platform::DosDelete("C:\\GAMES\\SUB\\abs.dat"), 0);
  EXPECT_FALSE(Exists("c/GAMES/SUB/ABS.DAT"));
  EXPECT_EQ(Read("c/GAMES/TARGET.DAT"), "target");
  // The drive's rules stand: a link to a directory, out of the drive or to
  // nothing is refused, and stays with what it leads to.
  for (const char* name : {"C:\\DIRLINK", "C:\\SECRET", "C:\\DANGLE"})
    EXPECT_EQ(platform::DosDelete(name), platform::kAccessDenied) << name;
  // is_symlink looks at the link and does not follow it, so the same check works for DANGLE, whose
  // target does not exist.
  EXPECT_TRUE(fs::is_symlink(HostPath("c/DIRLINK")));
  EXPECT_TRUE(fs::is_symlink(HostPath("c/SECRET")));
  EXPECT_TRUE(fs::is_symlink(HostPath("c/DANGLE")));
  EXPECT_EQ(Read("outside/secret.txt"), "secret");
  // The file itself is deleted by its own name.
  EXPECT_EQ(platform::DosDelete("C:\\GAMES\\TARGET.DAT"), 0);
  EXPECT_FALSE(Exists("c/GAMES/TARGET.DAT"));
}

TEST_F(DosFilesTest, MakeDirectoryRefusesDeviceNamesWithOrWithoutExtension) {
  Start();
  // The device name must be recognised in either case, after a directory, and with a trailing
  // backslash, an extension or a bare dot behind it.
  for (const char* name : {"C:\\LPT1", "C:\\lpt2", "C:\\LPT3\\", "C:\\COM1.TXT", "C:\\GAMES\\com2.dir", "LPT1."}) {
    EXPECT_EQ(platform::DosMakeDirectory(name), platform::kAccessDenied) << name;
  }
  // The scan has to come before LPT4 and COM12 are made below, because it rejects any entry that
  // begins with LPT or COM. Names are put in upper case first so that an entry made in lower case
  // is caught too.
  for (const auto& item : fs::recursive_directory_iterator(HostPath("c"))) {
    const std::string entry = base::UpperCase(item.path().filename().string());
    EXPECT_TRUE(entry.rfind("LPT", 0) != 0 && entry.rfind("COM", 0) != 0) << item.path();
  }
  // Names that only begin like a device are names like any other.
  EXPECT_EQ(platform::DosMakeDirectory("C:\\LPT4"), 0);
  // The whole name before the dot is compared, not its first four characters: COM12 begins with
  // COM1 and is still an ordinary name.
  EXPECT_EQ(platform::DosMakeDirectory("C:\\COM12"), 0);
  EXPECT_TRUE(fs::is_directory(HostPath("c/LPT4")));
  EXPECT_TRUE(fs::is_directory(HostPath("c/COM12")));
}

TEST_F(DosFilesTest, FileTimeIsSetAndReadAsAPackedStamp) {
  Start();
  // The high word is the date (years since 1980, month, day) and the low word the time (hour,
  // minute, seconds halved). This is 31 May 1994, 12:34:56: 14 stands for 1994 and 28 for 56
  // seconds. Odd seconds cannot be stored, so a value meant to come back unchanged is built from
  // the fields.
  uint32_t stamp = ((14u << 9 | 5u << 5 | 31u) << 16) | (12u << 11 | 34u << 5 | 28u);
  DosFile file;
  ASSERT_EQ(platform::DosOpenRead("C:\\README.TXT", file), 0);
  uint32_t before = 0;
  EXPECT_EQ(platform::DosGetFileTime(file, before), 0);
  // last_write_time counts on the file clock, which may have another epoch than the system clock,
  // so it is converted with to_sys before it becomes a time_t.
  EXPECT_EQ(before, platform::DosStampFromTime(std::chrono::system_clock::to_time_t(
                        std::chrono::file_clock::to_sys(fs::last_write_time(HostPath("c/README.TXT"))))));
  platform::DosClose(file);
  ASSERT_EQ(platform::DosCreate("C:\\COPY.TXT", file), 0);
  EXPECT_EQ(platform::DosSetFileTime(file, stamp), 0);
  platform::DosClose(file);
  // Opening the file again shows that the stamp reached the host file and outlived the close, and
  // was not just remembered in the handle.
  ASSERT_EQ(platform::DosOpenRead("C:\\COPY.TXT", file), 0);
  uint32_t after = 0;
  EXPECT_EQ(platform::DosGetFileTime(file, after), 0);
  EXPECT_EQ(after, stamp);
  platform::DosClose(file);
  EXPECT_EQ(platform::DosGetFileTime(file, after), platform::kFileNotOpen);
}

// The host holds written blocks back (a disk cache beneath the DOS blocks);
// nothing a caller relies on may notice it.
TEST_F(DosFilesTest, HeldBackWritesKeepStampsCommitsAndLargeFilesWhole) {
  Start();
  uint32_t stamp = ((14u << 9 | 5u << 5 | 31u) << 16) | (12u << 11 | 34u << 5 | 28u);
  DosFile file;
  ASSERT_EQ(platform::DosCreate("C:\\STAMPED.BIN", file), 0);
  std::string block(2048, 'q');
  uint16_t count = 0;
  EXPECT_EQ(platform::DosWrite(file, block.data(), 2048, count), 0);
  // If the block were still held back at this point and went out later, the host would set the
  // modification time to the moment of that write and the stamp would be lost.
  EXPECT_EQ(platform::DosSetFileTime(file, stamp), 0);  // the stamp comes after the data
  EXPECT_EQ(platform::DosClose(file), 0);
  ASSERT_EQ(platform::DosOpenRead("C:\\STAMPED.BIN", file), 0);
  uint32_t after = 0;
  EXPECT_EQ(platform::DosGetFileTime(file, after), 0);
  EXPECT_EQ(after, stamp);
  platform::DosClose(file);
  EXPECT_EQ(Read("c/STAMPED.BIN"), block);

  ASSERT_EQ(platform::DosCreate("C:\\OPEN.TXT", file), 0);
  EXPECT_EQ(platform::DosWrite(file, "abc", 3, count), 0);
  EXPECT_EQ(platform::DosCommit(file), 0);
  EXPECT_EQ(Read("c/OPEN.TXT"), "abc");  // on the disk while still open
  platform::DosClose(file);

  // Many blocks, more than the host buffer holds, read back in DOS blocks.
  std::string big;
  // The pattern repeats every 251 bytes, which does not divide 2048, so neighbouring blocks differ
  // and a lost, repeated or swapped block shows up in the comparison.
  for (int i = 0; i < 300000; ++i) big += static_cast<char>(i * 7 % 251);
  ASSERT_EQ(platform::DosCreate("C:\\BIG.BIN", file), 0);
  for (size_t at = 0; at < big.size(); at += 2048) {
    // 300000 bytes are 146 full blocks and a last piece of 992, so the final write is a short one.
    uint16_t piece = static_cast<uint16_t>(std::min<size_t>(2048, big.size() - at));
    ASSERT_EQ(platform::DosWrite(file, big.data() + at, piece, count), 0);
    ASSERT_EQ(count, piece);
  }
  EXPECT_EQ(platform::DosClose(file), 0);
  EXPECT_EQ(Read("c/BIG.BIN"), big);
  ASSERT_EQ(platform::DosOpenRead("C:\\BIG.BIN", file), 0);
  std::string back;
  char buffer[2048];
  do {
    // The loop ends on the read that gives zero bytes. The assertion leaves the test on a failure,
    // so a failing read cannot keep the loop running.
    ASSERT_EQ(platform::DosRead(file, buffer, 2048, count), 0);
    back.append(buffer, count);
  } while (count > 0);
  platform::DosClose(file);
  EXPECT_EQ(back, big);
}

TEST_F(DosFilesTest, MakeDirectoryMakesOneLevelInUpperCase) {
  Start();
  EXPECT_EQ(platform::DosMakeDirectory("C:\\newdir"), 0);
  EXPECT_TRUE(fs::is_directory(HostPath("c/NEWDIR")));
  EXPECT_EQ(platform::DosMakeDirectory("C:\\NEWDIR"), platform::kAccessDenied);
  EXPECT_EQ(platform::DosMakeDirectory("C:\\games"), platform::kAccessDenied);
  EXPECT_EQ(platform::DosMakeDirectory("C:\\README.TXT"), platform::kAccessDenied);
  EXPECT_EQ(platform::DosMakeDirectory("C:\\"), platform::kAccessDenied);
  EXPECT_EQ(platform::DosMakeDirectory("C:\\A\\B"), platform::kPathNotFound);
  // Only the last level may be made; a refused call must not leave the missing parent behind.
  EXPECT_FALSE(Exists("c/A"));
  EXPECT_EQ(platform::DosMakeDirectory("Q:\\A"), platform::kInvalidDrive);
  EXPECT_EQ(platform::DosMakeDirectory("C:\\NEWDIR\\INNER"), 0);
  EXPECT_TRUE(fs::is_directory(HostPath("c/NEWDIR/INNER")));
  // A single trailing backslash is accepted and does not count as a further, empty level.
  EXPECT_EQ(platform::DosMakeDirectory("C:\\NEWDIR\\TRAIL\\"), 0);
  EXPECT_TRUE(fs::is_directory(HostPath("c/NEWDIR/TRAIL")));
  EXPECT_EQ(platform::DosMakeDirectory("C:\\BAD*"), platform::kPathNotFound);
}

TEST_F(DosFilesTest, EachDriveKeepsItsOwnCurrentDirectory) {
  Write("d/TOOLS/X.DAT", "x");
  Start();
  EXPECT_EQ(platform::DosCurrentDrive(), 2);
  EXPECT_EQ(CurrentDirectory(), "C:\\");
  EXPECT_EQ(platform::DosChangeDirectory("games\\sub"), 0);
  EXPECT_EQ(CurrentDirectory(), "C:\\GAMES\\SUB");
  EXPECT_EQ(platform::DosChangeDirectory("D:\\TOOLS"), 0);  // D:'s directory, not the current drive
  EXPECT_EQ(platform::DosCurrentDrive(), 2);
  EXPECT_EQ(CurrentDirectory(4), "D:\\TOOLS");
  // The path names no drive, so it applies to C:, the current one, and goes from C:\GAMES\SUB to
  // C:\GAMES, although D: was the last drive whose directory changed.
  EXPECT_EQ(platform::DosChangeDirectory(".."), 0);
  EXPECT_EQ(CurrentDirectory(), "C:\\GAMES");
  EXPECT_EQ(platform::DosChangeDirectory("C:\\NOPE"), platform::kPathNotFound);
  EXPECT_EQ(platform::DosChangeDirectory("C:\\README.TXT"), platform::kPathNotFound);
  EXPECT_EQ(platform::DosChangeDirectory("Q:\\"), platform::kInvalidDrive);
  // None of the three refused changes may have moved the directory.
  EXPECT_EQ(CurrentDirectory(), "C:\\GAMES");
  platform::DosSelectDrive(3);
  EXPECT_EQ(platform::DosCurrentDrive(), 3);
  EXPECT_EQ(CurrentDirectory(), "D:\\TOOLS");
  EXPECT_EQ(CurrentDirectory(3), "C:\\GAMES");
  // A bare file name is looked up in the current directory of the current drive, here D:\TOOLS.
  EXPECT_EQ(ReadAll("X.DAT"), "x");
  platform::DosSelectDrive(16);  // Q: does not exist: the drive stays
  EXPECT_EQ(platform::DosCurrentDrive(), 3);
  std::string path = "unchanged";
  // Counted from 1, 17 is Q:, which is not mapped, and 27 lies beyond Z:; both give the same
  // status.
  EXPECT_EQ(platform::DosGetCurrentDirectory(17, path), platform::kInvalidDrive);
  EXPECT_EQ(platform::DosGetCurrentDirectory(27, path), platform::kInvalidDrive);
}

TEST_F(DosFilesTest, CurrentDirectoryIsCutToSixtyCharacters) {
  std::string deep = "c";
  // Eight names of eight letters, each behind a backslash, after "C:" make 2 + 8 * 9 = 74
  // characters, so 14 have to be cut. The check on the first twelve shows that the beginning is
  // kept.
  for (int i = 0; i < 8; ++i) deep += "/ABCDEFGH";
  fs::create_directories(HostPath(deep));
  Start({"--cwd", "C:" + std::string("\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH")});
  std::string path = CurrentDirectory();
  EXPECT_EQ(path.size(), 60u);
  EXPECT_EQ(path.substr(0, 12), "C:\\ABCDEFGH\\");
}

TEST_F(DosFilesTest, StartUpChoosesTheCurrentDriveAndChecksTheDirectories) {
  // StartHostForTest returns an empty string on success and a message otherwise. With only D:
  // mapped, D: becomes the current drive.
  ASSERT_EQ(platform::StartHostForTest({"--drive", "D=" + HostPath("d")}), "");
  EXPECT_EQ(platform::DosCurrentDrive(), 3);
  EXPECT_EQ(CurrentDirectory(), "D:\\");
  // With two drives mapped, the drive letter in --cwd decides which becomes current: F:, which is
  // 5 counted from 0.
  ASSERT_EQ(platform::StartHostForTest({"--drive", "D=" + HostPath("d"), "--drive", "F=" + HostPath("c"),
                                        "--cwd", "f:\\games\\sub"}),
            "");
  EXPECT_EQ(platform::DosCurrentDrive(), 5);
  EXPECT_EQ(CurrentDirectory(), "F:\\GAMES\\SUB");
  std::string error = platform::StartHostForTest({"--drive", "E=" + HostPath("missing")});
  // The message has to contain the host path, so that the user can tell which mapping was wrong.
  EXPECT_NE(error.find(HostPath("missing")), std::string::npos) << error;
  error = platform::StartHostForTest({"--drive", "C=" + HostPath("c/README.TXT")});
  EXPECT_NE(error.find("README.TXT"), std::string::npos) << error;
  EXPECT_NE(platform::StartHostForTest({"--drive", "C=" + HostPath("c"), "--cwd", "C:\\NOPE"}), "");
  EXPECT_NE(platform::StartHostForTest({"--drive", "C=" + HostPath("c"), "--cwd", "Q:\\"}), "");
  // A starting directory without a drive letter is refused, even though GAMES exists on the only
  // mapped drive.
  EXPECT_NE(platform::StartHostForTest({"--drive", "C=" + HostPath("c"), "--cwd", "\\GAMES"}), "");
}

TEST_F(DosFilesTest, WithoutDrivesCIsTheWorkingDirectory) {
  ASSERT_EQ(platform::StartHostForTest({}), "");
  EXPECT_EQ(CurrentDirectory(), "C:\\");
  EXPECT_EQ(platform::DosDiskFree(4), -1);
  platform::DosPath path;
  platform::HostEntry entry;
  ASSERT_EQ(platform::ResolveEntry("C:\\", path, entry), 0);
  // canonical resolves links in the working directory, so the test also holds when it is run from
  // a linked path.
  EXPECT_EQ(entry.hostPath, fs::canonical(fs::current_path()).string());
}

TEST_F(DosFilesTest, FreeSpaceIsClampedAndUnmappedDrivesHaveNone) {
  Start({"--free", "D=5000000000"});
  // C: has no override and reports the real free space, which the test cannot know; it can only
  // require that the value is not negative.
  int32_t hostFree = platform::DosDiskFree(3);
  EXPECT_GE(hostFree, 0);
  EXPECT_EQ(platform::DosDiskFree(0), hostFree);
  EXPECT_EQ(platform::DosDiskFree(4), INT32_MAX);
  EXPECT_EQ(platform::DosDiskFree(17), -1);
  EXPECT_EQ(platform::DosDiskFree(27), -1);
  // The second and third large values lie on either side of the limit: 2147483647 still fits in 32
  // signed bits and 2147483648 is clamped to it. A negative override gives 0, because -1 is the
  // answer for a drive that does not exist.
  const std::pair<int64_t, int32_t> overrides[] = {
      {0, 0}, {1000, 1000}, {2147483647, INT32_MAX}, {2147483648LL, INT32_MAX}, {-5, 0},
  };
  for (const auto& [given, reported] : overrides) {
    // freeBytes is indexed from 0 for A:, while DosDiskFree counts from 1, so index 3 and drive 4
    // are both D:.
    platform::Host().freeBytes[3] = given;
    EXPECT_EQ(platform::DosDiskFree(4), reported) << given;
  }
}

TEST_F(DosFilesTest, VersionAndDriveMapComeFromTheHostOptions) {
  Start();
  uint8_t major = 0, minor = 0;
  platform::DosVersion(major, minor);
  EXPECT_EQ(major, 6);
  EXPECT_EQ(minor, 22);
  EXPECT_EQ(platform::DosGetLogicalDriveMap(1), 0);
  // A second start replaces the options of the first. The minor version is read as a two-digit
  // number, so 3.30 gives 30 and not 3.
  Start({"--dos-version", "3.30"});
  platform::DosVersion(major, minor);
  EXPECT_EQ(major, 3);
  EXPECT_EQ(minor, 30);
}

TEST_F(DosFilesTest, DevicesAppendToTheirHostFiles) {
  Write("printer.out", "before|");
  Start({"--device", "LPT1=" + HostPath("printer.out")});
  DosFile file;
  // The directory nodir does not exist, yet the call succeeds: a device name is recognised before
  // the path is looked up, whatever its drive, directory or extension.
  ASSERT_EQ(platform::DosCreate("c:\\nodir\\lpt1.prn", file), 0);
  EXPECT_TRUE(file.isDevice);
  uint16_t written = 0;
  EXPECT_EQ(platform::DosWrite(file, "line", 4, written), 0);
  EXPECT_EQ(written, 4);
  // The text is there before the close, so device writes are not held back, and the earlier
  // contents show that the create did not empty the file.
  EXPECT_EQ(Read("printer.out"), "before|line");
  platform::DosClose(file);
  ASSERT_EQ(platform::DosOpenRead("LPT1:", file), 0);
  char buffer[8];
  EXPECT_EQ(platform::DosRead(file, buffer, 8, written), 0);
  EXPECT_EQ(written, 0);
  platform::DosClose(file);
  // COM2 is a device name with no host file mapped to it, so it fails as a device and is not
  // created as a file of that name.
  EXPECT_EQ(platform::DosCreate("COM2", file), platform::kWriteFault);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(platform::DosDelete("LPT1"), platform::kAccessDenied);
  EXPECT_EQ(Read("printer.out"), "before|line");
}

// A device mapped to a FIFO opens at once or not at all: without a reader it
// is a device that is not ready (160); with one, it opens for writes that
// wait for the reader, as a printer's do.
TEST_F(DosFilesTest, ADeviceOnAFifoOpensOnlyWhenSomethingReadsIt) {
  ASSERT_EQ(::mkfifo(HostPath("printer").c_str(), 0600), 0);
  Start({"--device", "LPT1=" + HostPath("printer")});
  DosFile file;
  EXPECT_EQ(platform::DosCreate("LPT1", file), platform::kWriteFault);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(platform::DosOpenRead("LPT1", file), platform::kWriteFault);
  // Opening a FIFO for reading would normally wait for a writer; O_NONBLOCK lets the test hold
  // both ends in one thread.
  const int reader = ::open(HostPath("printer").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(platform::DosCreate("LPT1", file), 0);
  // The flag must be off once the device is open, or a write to a full FIFO would fail instead of
  // waiting.
  EXPECT_EQ(::fcntl(file.fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(::fcntl(file.fd, F_GETFD) & FD_CLOEXEC, 0);
  uint16_t written = 0;
  EXPECT_EQ(platform::DosWrite(file, "line", 4, written), 0);
  EXPECT_EQ(written, 4);
  char got[8] = {};
  // The reader does not block, so the four bytes must already be in the FIFO before the device is
  // closed.
  EXPECT_EQ(::read(reader, got, sizeof got), 4);
  EXPECT_EQ(std::string(got, 4), "line");
  EXPECT_EQ(platform::DosClose(file), 0);
  ::close(reader);
}

// What a run left open is closed in one call (for a harness that runs the
// program many times in one process): files and devices, and nothing else.
TEST_F(DosFilesTest, EveryFileLeftOpenIsClosedInOneCall) {
  Start({"--device", "LPT1=" + HostPath("printer.out")});
  platform::DosCloseAllFiles();  // what earlier tests of this process left
  DosFile read, created, device, closed;
  ASSERT_EQ(platform::DosOpenRead("C:\\README.TXT", read), 0);
  ASSERT_EQ(platform::DosCreate("C:\\NEW.TXT", created), 0);
  uint16_t written = 0;
  ASSERT_EQ(platform::DosWrite(created, "held", 4, written), 0);
  ASSERT_EQ(platform::DosCreate("LPT1", device), 0);
  ASSERT_EQ(platform::DosCreate("C:\\CLOSED.TXT", closed), 0);
  ASSERT_EQ(platform::DosClose(closed), 0);
  const int other = ::open("/dev/null", O_RDONLY | O_CLOEXEC);  // not the DOS layer's
  ASSERT_GE(other, 0);
  // The three are the file being read, the file being written and the device; the one already
  // closed is not counted again.
  EXPECT_EQ(platform::DosCloseAllFiles(), 3);
  // F_GETFD gives -1 for a number that is not an open descriptor, which shows that the host files
  // were really closed.
  for (int fd : {read.fd, created.fd, device.fd}) EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << fd;
  EXPECT_EQ(Read("c/NEW.TXT"), "held");  // what was waiting went out first
  EXPECT_NE(::fcntl(other, F_GETFD), -1);
  EXPECT_EQ(platform::DosCloseAllFiles(), 0);
  ::close(other);
}

}  // namespace
