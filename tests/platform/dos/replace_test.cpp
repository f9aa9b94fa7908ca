// Putting a file in place of another in one step (platform::DosReplaceFile),
// on which the start-up edit and its backup rely: what it replaces, what it
// refuses, and that it stays inside the drive.
#include "tests/support/dos_fixture.h"

namespace {

namespace fs = std::filesystem;

class DosReplaceTest : public dos_testing::ScratchDrives {
 protected:
  void SetUp() override {
    ScratchDrives::SetUp();
    Start();
  }
};

TEST_F(DosReplaceTest, TheNewFileTakesTheOldOnesPlaceAndNameAndPermissions) {
  Write("c/DIR/NEW.TMP", "new");
  Write("c/DIR/autoexec.bat", "old");
  fs::permissions(HostPath("c/DIR/autoexec.bat"), fs::perms::owner_exec, fs::perm_options::add);
  EXPECT_EQ(platform::DosReplaceFile("C:\\DIR\\NEW.TMP", "c:\\dir\\AUTOEXEC.BAT"), platform::kOk);
  EXPECT_EQ(Read("c/DIR/autoexec.bat"), "new");
  EXPECT_FALSE(Exists("c/DIR/NEW.TMP"));
  EXPECT_FALSE(Exists("c/DIR/AUTOEXEC.BAT"));  // the host name the file had stays
  EXPECT_NE(fs::status(HostPath("c/DIR/autoexec.bat")).permissions() & fs::perms::owner_exec, fs::perms::none);
  // A target that is not there yet is made.
  Write("c/A.TMP", "a");
  EXPECT_EQ(platform::DosReplaceFile("C:\\A.TMP", "C:\\B.TXT"), platform::kOk);
  EXPECT_EQ(Read("c/B.TXT"), "a");
}

TEST_F(DosReplaceTest, RefusalsLeaveBothFilesAsTheyWere) {
  Write("c/NEW.TMP", "new");
  Write("c/RO.BAT", "read-only");
  MakeReadOnly("c/RO.BAT");
  fs::create_directories(HostPath("c/SUBDIR"));
  Write("d/OTHER.BAT", "other drive");
  Write("outside/X.BAT", "outside");
  fs::create_symlink(HostPath("outside/X.BAT"), HostPath("c/LINK.BAT"));
  const std::pair<const char*, platform::Status> cases[] = {
      {"C:\\RO.BAT", platform::kAccessDenied},      // read-only, as DOS refuses it
      {"C:\\SUBDIR", platform::kAccessDenied},      // a directory
      {"D:\\OTHER.BAT", platform::kAccessDenied},   // another drive
      {"C:\\LINK.BAT", platform::kAccessDenied},    // a link out of the drive
      {"C:\\NODIR\\X.BAT", platform::kPathNotFound},
      {"Q:\\X.BAT", platform::kInvalidDrive},
      {"LPT1", platform::kAccessDenied},  // a device
  };
  for (const auto& [target, status] : cases) {
    EXPECT_EQ(platform::DosReplaceFile("C:\\NEW.TMP", target), status) << target;
    EXPECT_EQ(Read("c/NEW.TMP"), "new") << target;
  }
  EXPECT_EQ(Read("c/RO.BAT"), "read-only");
  EXPECT_EQ(Read("d/OTHER.BAT"), "other drive");
  EXPECT_EQ(Read("outside/X.BAT"), "outside");
  EXPECT_TRUE(fs::is_directory(HostPath("c/SUBDIR")));
  EXPECT_EQ(platform::DosReplaceFile("C:\\MISSING.TMP", "C:\\B.TXT"), platform::kFileNotFound);
  EXPECT_EQ(platform::DosReplaceFile("C:\\SUBDIR", "C:\\B.TXT"), platform::kAccessDenied);
  EXPECT_FALSE(Exists("c/B.TXT"));
}

}  // namespace
