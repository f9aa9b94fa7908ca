// Links planted on a drive never turn the start-up file edit's own files
// (the temporary file, the backup) or the activity log against a file of
// the user's: whatever stands under their names is replaced by a new file.
// A start-up file that is a link to another file of its drive edits that
// file and stays a link; one that shares its file with a name outside the
// drive is written beside and renamed, so the other name keeps its content.
#include "engine/interpreter.h"
#include "format/opcodes.h"
#include "engine/script.h"
#include "tests/support/startup_edit_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using testing_support::ImageBuilder;

constexpr char kOriginal[] = "@ECHO OFF\r\nPATH C:\\DOS\r\nC:\\UTIL\\MOUSE.COM\r\n";
constexpr char kEdited[] = "@ECHO OFF\r\nPATH C:\\DOS;C:\\TOOLS;\r\nREM C:\\UTIL\\MOUSE.COM\r\n";
constexpr char kOther[] = "a file of the user's\r\n";
constexpr char kOutside[] = "a file outside the drive\r\n";

ImageBuilder ExampleEdit() {
  ImageBuilder b;
  b.Add(format::op::EditBlock);
  b.Add(format::op::EditFile, {}, {"C:\\AUTOEXEC.BAT"});
  b.Add(format::op::EditBackup, {}, {"AUTOEXEC.OLD"});
  b.Add(format::op::EditPrefix, {}, {"REM"});
  b.Add(format::op::EditDisable, {}, {"MOUSE"});
  b.Add(format::op::EditPath, {}, {"C:\\TOOLS"});
  b.Add(format::op::EditEnd);
  b.Add(format::op::End);
  return b;
}

enum class Plant { kSymbolicLink, kHardLink };

struct PlantedCase {
  const char* what;
  Plant plant;
  const char* target;  // relative to the scratch root
};

// The kinds of entry planted under a name the program makes on its own.
const PlantedCase kPlanted[] = {
    {"a link to a file of the drive", Plant::kSymbolicLink, "c/OTHER.TXT"},
    {"a link to a directory of the drive", Plant::kSymbolicLink, "c/DIR"},
    {"a link to nothing", Plant::kSymbolicLink, "c/NOWHERE.TXT"},
    {"a link to a file outside the drive", Plant::kSymbolicLink, "outside/FILE.TXT"},
    {"a hard link to a file of the drive", Plant::kHardLink, "c/OTHER.TXT"},
    {"a hard link to a file outside the drive", Plant::kHardLink, "outside/FILE.TXT"},
};

class StartupEditLinksTest : public startup_testing::ScratchDisk {
 protected:
  void TearDown() override {
    ResetInterpreterState();
    ScratchDisk::TearDown();
  }
  // The drive as each case starts: the start-up file, a file and a
  // directory of the user's, and a file outside every drive.
  void FreshDrive() {
    actions::CloseActivityLog();
    fs::remove_all(HostPath("c"));
    fs::remove_all(HostPath("outside"));
    Write("c/AUTOEXEC.BAT", kOriginal);
    Write("c/OTHER.TXT", kOther);
    fs::create_directories(HostPath("c/DIR"));
    Write("outside/FILE.TXT", kOutside);
  }
  void PlantAt(const std::string& name, const PlantedCase& c) {
    if (c.plant == Plant::kHardLink) fs::create_hard_link(HostPath(c.target), HostPath(name));
    else fs::create_symlink(HostPath(c.target), HostPath(name));
  }
  void RunHere(const std::string& keys) {
    Start("<Enter>" + keys);
    LoadImage(ExampleEdit().Build());
    RunScript();
  }
  // What no planted entry may change.
  void ExpectUsersFilesWhole(const std::string& what) {
    EXPECT_EQ(Read("c/OTHER.TXT"), kOther) << what;
    EXPECT_EQ(Read("outside/FILE.TXT"), kOutside) << what;
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(HostPath("c/DIR")))) << what;
    EXPECT_TRUE(fs::is_empty(HostPath("c/DIR"))) << what;
    EXPECT_FALSE(Exists("c/NOWHERE.TXT")) << what;
    EXPECT_EQ(List("outside"), std::vector<std::string>{"FILE.TXT"}) << what;
  }
  void ExpectRegularFile(const std::string& relative, const std::string& content, const std::string& what) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(HostPath(relative)))) << what << ": " << relative;
    EXPECT_EQ(fs::hard_link_count(HostPath(relative)), 1u) << what << ": " << relative;
    EXPECT_EQ(Read(relative), content) << what << ": " << relative;
  }
};

TEST_F(StartupEditLinksTest, AnEntryUnderTheTemporaryFilesNameIsReplacedNeverWrittenThrough) {
  for (const PlantedCase& c : kPlanted) {
    FreshDrive();
    PlantAt("c/FMODTEMP.X2X", c);
    RunHere("");
    ExpectRegularFile("c/AUTOEXEC.BAT", kEdited, c.what);
    ExpectRegularFile("c/AUTOEXEC.OLD", kOriginal, c.what);
    EXPECT_FALSE(Exists("c/FMODTEMP.X2X")) << c.what;
    ExpectUsersFilesWhole(c.what);
  }
}

TEST_F(StartupEditLinksTest, AnEntryUnderTheBackupsNameIsReplacedNeverWrittenThrough) {
  for (const PlantedCase& c : kPlanted) {
    FreshDrive();
    PlantAt("c/AUTOEXEC.OLD", c);
    RunHere("y");  // where the name leads to a file, the backup is there already
    ExpectRegularFile("c/AUTOEXEC.BAT", kEdited, c.what);
    ExpectRegularFile("c/AUTOEXEC.OLD", kOriginal, c.what);
    EXPECT_FALSE(Exists("c/FMODTEMP.X2X")) << c.what;
    ExpectUsersFilesWhole(c.what);
  }
}

TEST_F(StartupEditLinksTest, AStartupFileThatIsALinkInsideTheDriveEditsTheFileItLeadsTo) {
  const std::pair<const char*, bool> cases[] = {{"a relative link", false}, {"an absolute link", true}};
  for (const auto& [what, absolute] : cases) {
    FreshDrive();
    fs::remove(HostPath("c/AUTOEXEC.BAT"));
    Write("c/CFG/REAL.BAT", kOriginal);
    fs::create_symlink(absolute ? HostPath("c/CFG/REAL.BAT") : "CFG/REAL.BAT", HostPath("c/AUTOEXEC.BAT"));
    RunHere("");
    EXPECT_TRUE(fs::is_symlink(HostPath("c/AUTOEXEC.BAT"))) << what;
    ExpectRegularFile("c/CFG/REAL.BAT", kEdited, what);
    ExpectRegularFile("c/AUTOEXEC.OLD", kOriginal, what);
    EXPECT_FALSE(Exists("c/FMODTEMP.X2X")) << what;
    EXPECT_FALSE(Exists("c/CFG/FMODTEMP.X2X")) << what;
    ExpectUsersFilesWhole(what);
  }
}

TEST_F(StartupEditLinksTest, AStartupFileAndALogSharingTheirFilesWithNamesOutsideLeaveThoseAlone) {
  FreshDrive();
  fs::remove(HostPath("c/AUTOEXEC.BAT"));
  Write("outside/AUTO.BAT", kOriginal);
  Write("outside/LOG.TXT", "a log of someone else's\r\n");
  fs::create_hard_link(HostPath("outside/AUTO.BAT"), HostPath("c/AUTOEXEC.BAT"));
  fs::create_hard_link(HostPath("outside/LOG.TXT"), HostPath("c/INSTALL.LOG"));
  RunHere("");
  ExpectRegularFile("c/AUTOEXEC.BAT", kEdited, "the start-up file");
  EXPECT_EQ(Read("outside/AUTO.BAT"), kOriginal);
  EXPECT_EQ(Read("outside/LOG.TXT"), "a log of someone else's\r\n");
  EXPECT_EQ(LogLines().at(0), "Backup file: C:\\AUTOEXEC.BAT TO: C:\\AUTOEXEC.OLD");
}

}  // namespace
