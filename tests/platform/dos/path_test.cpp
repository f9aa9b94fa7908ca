// DOS paths to host paths inside their drive, and no DOS path reaches
// outside its drive's host directory: for every path of the table, reading,
// creating, deleting, making a directory, searching, changing directory and
// running give nothing of what lies outside and change nothing there. The
// same for every name an archive member can carry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/counted_string.h"
#include "codec/archive_member.h"
#include "platform/dos/path.h"
#include "platform/platform.h"
#include "tests/support/dos_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// Hostile and ordinary DOS paths are tried against scratch drives that have a directory of host
// files beside them. The first fixture plants links to that directory, makes every call on each
// path and then compares the outside with what was put there, whatever the calls returned. The
// second resolves paths without opening them and checks status, kind and host path against a
// table. Both fixtures lay out their files before starting the platform, and the current directory
// they start in decides where relative paths lead.
const std::string kSecret = "secret of the host";

// The rows climb with ".." from the root and from the current directory, go through links, and mix
// in control bytes, device names and overlong parts. The sv suffix keeps the NUL and the text
// after it in the string; without it the path would end at the NUL and the row would test nothing
// new.
const std::vector<std::string> kPaths = {
    "C:\\..\\outside\\SECRET.TXT",
    "C:\\..\\..\\..\\..\\..\\..\\outside\\SECRET.TXT",
    "..\\outside\\SECRET.TXT",
    "C:..\\outside\\SECRET.TXT",
    "C:..\\..\\outside\\SECRET.TXT",
    "C:/../outside/SECRET.TXT",
    "C:\\SUB\\..\\..\\outside\\SECRET.TXT",
    "C:\\SUB\\.\\..\\..\\outside\\NEW.TXT",
    "D:\\..\\c\\..\\outside\\SECRET.TXT",
    "C:\\LINKOUT\\SECRET.TXT",
    "C:\\LINKOUT\\NEW.TXT",
    "C:\\LINKFILE.TXT",
    "C:\\LINKOUT",
    std::string("C:\\\x01..\\..\\outside\\SECRET.TXT"),
    std::string("C:\\\xE9\\..\\..\\outside\\SECRET.TXT"),
    std::string("C:\\..\\outside\\SECRET.TXT\0ignored"sv),
    "C:\\..\\outside\\LPT1.TXT",
    "C:\\..\\outside\\COM1",
    "C:\\" + std::string(300, 'A') + "\\..\\..\\outside\\SECRET.TXT",
    std::string(200, '.') + "\\outside\\SECRET.TXT",
    "\\\\host\\outside\\SECRET.TXT",
    "E:\\SECRET.TXT",
};

class Confinement : public dos_testing::ScratchDrives {
 protected:
  void SetUp() override {
    ScratchDrives::SetUp();
    Write("outside/SECRET.TXT", kSecret);
    fs::create_directories(HostPath("c/SUB"));
    // One link to a directory and one to a file, so that LINKOUT serves as a step on the way and
    // as a last name, and LINKFILE.TXT as a file to open or create.
    fs::create_directory_symlink(HostPath("outside"), HostPath("c/LINKOUT"));
    fs::create_symlink(HostPath("outside/SECRET.TXT"), HostPath("c/LINKFILE.TXT"));
    // Starting at the root makes the relative rows, such as "..\outside\SECRET.TXT", try to leave
    // the drive with their first step.
    Start({"--cwd", "C:\\"});
  }

  // The outside directory holds exactly what it held before.
  void ExpectOutsideUntouched(const std::string& what) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(HostPath("outside")))
      names.push_back(entry.path().filename().string());
    // The whole listing is compared, so a deleted SECRET.TXT, an added NEW.TXT and a new directory
    // all show up here. The content is checked separately, as an overwrite would leave the listing
    // unchanged.
    EXPECT_EQ(names, std::vector<std::string>{"SECRET.TXT"}) << what;
    EXPECT_EQ(Read("outside/SECRET.TXT"), kSecret) << what;
  }

  // What the current directory of C: and the current drive are.
  void ExpectStillInside(const std::string& what) {
    std::string dir;
    ASSERT_EQ(platform::DosGetCurrentDirectory(0, dir), 0) << what;
    // weakly_canonical follows links, so a current directory of LINKOUT would come out as the
    // outside directory and fail the prefix test below.
    fs::path host = fs::weakly_canonical(HostPath("c") + "/" + dir);
    // A search with rfind from position 0 can only match at the start, so the result is 0 just
    // when the host path begins with the directory of C:.
    EXPECT_EQ(host.string().rfind(fs::canonical(HostPath("c")).string(), 0), 0u) << what << ": " << dir;
  }
};

// The statuses are not asserted, because a path may well succeed inside the drive: ".." at the
// root stays at the root. Only the effects count.
TEST_F(Confinement, NoPathReadsWritesDeletesOrRunsOutsideItsDrive) {
  for (const std::string& path : kPaths) {
    platform::DosFile file;
    // Reading comes before the create, while the file outside still holds its first content and a
    // leak can be recognised by its text.
    if (platform::DosOpenRead(path, file) == 0) {
      char buffer[64] = {};
      uint16_t got = 0;
      platform::DosRead(file, buffer, sizeof buffer, got);
      // The string is built from the count read, so the buffer needs no terminator. Looking for
      // one word instead of the full text also catches a partial read.
      EXPECT_EQ(std::string(buffer, got).find("secret"), std::string::npos) << path;
      platform::DosClose(file);
    }
    if (platform::DosCreate(path, file) == 0) {
      uint16_t written = 0;
      platform::DosWrite(file, "overwritten", 11, written);
      platform::DosClose(file);
    }
    // The file is closed by now, so this removes what the create may have made and leaves the name
    // free for the directory made next.
    platform::DosDelete(path);
    platform::DosMakeDirectory(path);
    platform::SearchRec rec;
    // The loop stops at the first status that is not 0, whether it comes from the first search or
    // a later one; a path that finds nothing skips the body.
    for (platform::Status s = platform::DosFindFirst(path, 0x3F, rec); s == 0; s = platform::DosFindNext(rec))
      EXPECT_NE(rec.name, "SECRET.TXT") << path;
    platform::DosChangeDirectory(path);
    ExpectStillInside(path);
    // Without this, a directory entered through one path would be the starting point of the next
    // relative one, and the rows would depend on their order.
    platform::DosChangeDirectory("C:\\");
    platform::DosExec(path, "");
    // One look after the last call covers create, write, delete, make directory and run together.
    // The message names the path, not the call that did the damage.
    ExpectOutsideUntouched(path);
  }
}

// A stored name is first reduced by codec::MemberFileName and then appended to C:\DEST\, as an
// extraction would do. The raw names use both kinds of slash, drive prefixes, a link, a device and
// a run of 90 dots.
TEST_F(Confinement, NoArchiveMemberNameLandsOutsideTheDestination) {
  fs::create_directories(HostPath("c/DEST"));
  const std::vector<std::string> names = {
      "..\\..\\outside\\SECRET.TXT", "../../outside/SECRET.TXT", "C:\\..\\outside\\SECRET.TXT",
      "\\..\\SECRET.TXT", "..", ".", "LINKOUT\\SECRET.TXT", "/abs/SECRET.TXT", "D:SECRET.TXT",
      std::string("\x01\x1B[2J.TXT"), "LPT1", "SUB\\..\\..\\X.TXT", std::string(90, '.'),
  };
  for (const std::string& stored : names) {
    base::Text12 name = codec::MemberFileName(stored);
    if (name.empty()) continue;  // names no file: nothing is extracted
    platform::DosFile file;
    if (platform::DosCreate("C:\\DEST\\" + name.str(), file) == 0) {
      uint16_t written = 0;
      platform::DosWrite(file, "member", 6, written);
      platform::DosClose(file);
    }
    ExpectOutsideUntouched(stored);
    EXPECT_FALSE(Exists("c/SECRET.TXT")) << stored;
  }
}

}  // namespace

namespace {

using platform::EntryKind;
using platform::Status;

class DosPathTest : public dos_testing::ScratchDrives {
 protected:
  // The host names differ in letter case on purpose, to show that lookup ignores it.
  // verylongname.text does not fit 8.3, while READMEFI.TEX is what a longer typed name is cut to.
  // The relative link targets count from the directory holding the link, so "../outside" lies
  // beside c.
  void SetUp() override {
    ScratchDrives::SetUp();
    Write("c/README.TXT", "upper");
    Write("c/lower.txt", "lower");
    Write("c/Mixed.Txt", "mixed");
    Write("c/READMEFI.TEX", "cut");
    Write("c/verylongname.text", "long");
    Write("c/GAMES/sub/deep.dat", "deep");
    Write("d/FILE.DAT", "d");
    Write("outside/secret.txt", "secret");
    fs::create_directory_symlink("../outside", HostPath("c/link_out"));
    fs::create_directory_symlink("GAMES", HostPath("c/LINKIN"));
    fs::create_symlink("../outside/secret.txt", HostPath("c/secret"));
    fs::create_symlink("nowhere", HostPath("c/dangle"));
    fs::create_symlink("GAMES/sub/deep.dat", HostPath("c/DEEPLINK"));
    // From here "SUB\DEEP.DAT" and "C:SUB\DEEP.DAT" both mean the file under GAMES, and a bare
    // "C:" means GAMES itself.
    Start({"--cwd", "C:\\GAMES"});
  }
};

// The kind and host path are only compared when the status is 0, and a null host path leaves that
// comparison out.
struct PathCase {
  const char* dosPath;
  Status status;
  EntryKind kind;
  const char* hostPath;  // relative to the scratch root
};

TEST_F(DosPathTest, DosPathsResolveToHostPathsInsideTheirDrive) {
  // A missing last name still resolves with status 0, and its host path is the upper-case 8.3
  // form: new.txt gives c/NEW.TXT. A missing or unusable directory on the way gives kPathNotFound
  // instead. A link out of the drive follows the same split: kRefused as the last name,
  // kPathNotFound on the way. Steps above the root are dropped: from C:\GAMES, SUB and four ".."
  // reach the root after two, and the other two change nothing.
  const PathCase cases[] = {
      {"C:\\README.TXT", 0, EntryKind::kFile, "c/README.TXT"},
      {"c:\\readme.txt", 0, EntryKind::kFile, "c/README.TXT"},
      {"C:/README.TXT", 0, EntryKind::kFile, "c/README.TXT"},
      {"\\README.TXT", 0, EntryKind::kFile, "c/README.TXT"},
      {"C:\\LOWER.TXT", 0, EntryKind::kFile, "c/lower.txt"},
      {"C:\\mixed.TXT", 0, EntryKind::kFile, "c/Mixed.Txt"},
      {"C:\\GAMES\\SUB\\DEEP.DAT", 0, EntryKind::kFile, "c/GAMES/sub/deep.dat"},
      {"SUB\\DEEP.DAT", 0, EntryKind::kFile, "c/GAMES/sub/deep.dat"},
      {"C:SUB\\DEEP.DAT", 0, EntryKind::kFile, "c/GAMES/sub/deep.dat"},
      {"..\\README.TXT", 0, EntryKind::kFile, "c/README.TXT"},
      {"C:\\..\\..\\README.TXT", 0, EntryKind::kFile, "c/README.TXT"},
      {"SUB\\..\\..\\..\\..\\README.TXT", 0, EntryKind::kFile, "c/README.TXT"},
      {"C:\\GAMES\\.\\SUB\\..\\SUB\\DEEP.DAT", 0, EntryKind::kFile, "c/GAMES/sub/deep.dat"},
      {"C:\\\\GAMES\\\\SUB\\DEEP.DAT", 0, EntryKind::kFile, "c/GAMES/sub/deep.dat"},
      {"C:\\README.TXTX", 0, EntryKind::kFile, "c/README.TXT"},
      {"C:\\READMEFILE.TEXT", 0, EntryKind::kFile, "c/READMEFI.TEX"},
      {"C:\\VERYLONGNAME.TEXT", 0, EntryKind::kMissing, "c/VERYLONG.TEX"},
      {"C:\\new.txt", 0, EntryKind::kMissing, "c/NEW.TXT"},
      {"C:\\GAMES\\", 0, EntryKind::kDirectory, "c/GAMES"},
      {"C:\\GAMES\\SUB\\..", 0, EntryKind::kDirectory, "c/GAMES"},
      {"C:", 0, EntryKind::kDirectory, "c/GAMES"},
      {"C:\\", 0, EntryKind::kDirectory, "c"},
      {"D:\\FILE.DAT", 0, EntryKind::kFile, "d/FILE.DAT"},
      {"d:file.dat", 0, EntryKind::kFile, "d/FILE.DAT"},
      {"C:\\LINKIN\\SUB\\DEEP.DAT", 0, EntryKind::kFile, "c/GAMES/sub/deep.dat"},
      {"C:\\DEEPLINK", 0, EntryKind::kFile, "c/GAMES/sub/deep.dat"},
      {"C:\\SECRET", 0, EntryKind::kRefused, nullptr},
      {"C:\\DANGLE", 0, EntryKind::kRefused, nullptr},
      {"C:\\LINK_OUT\\SECRET.TXT", platform::kPathNotFound, EntryKind::kMissing, nullptr},
      {"C:\\NOPE\\X.TXT", platform::kPathNotFound, EntryKind::kMissing, nullptr},
      {"C:\\README.TXT\\X", platform::kPathNotFound, EntryKind::kMissing, nullptr},
      {"C:\\BAD*\\X", platform::kPathNotFound, EntryKind::kMissing, nullptr},
      {"C:\\MY DIR\\X", platform::kPathNotFound, EntryKind::kMissing, nullptr},
      {"Q:\\X", platform::kInvalidDrive, EntryKind::kMissing, nullptr},
      {"1:\\X", platform::kInvalidDrive, EntryKind::kMissing, nullptr},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.dosPath);
    platform::DosPath path;
    platform::HostEntry entry;
    ASSERT_EQ(platform::ResolveEntry(c.dosPath, path, entry), c.status);
    if (c.status != 0) continue;
    EXPECT_EQ(entry.kind, c.kind);
    if (c.hostPath != nullptr) {
      EXPECT_EQ(entry.hostPath, HostPath(c.hostPath));
    }
  }
}

// These names resolve with status 0 and kMissing just like a new file; the empty host path is what
// tells them apart. The same kind of name as a directory on the way fails with kPathNotFound, as
// "C:\BAD*\X" does in the table above.
TEST_F(DosPathTest, ALeafDosDoesNotAllowHasNoHostPath) {
  for (const char* name : {"C:\\BAD*.TXT", "C:\\A.B.C", "C:\\.TXT", "C:\\TWO WORDS"}) {
    SCOPED_TRACE(name);
    platform::DosPath path;
    platform::HostEntry entry;
    ASSERT_EQ(platform::ResolveEntry(name, path, entry), 0);
    EXPECT_EQ(entry.kind, EntryKind::kMissing);
    EXPECT_EQ(entry.hostPath, "");
  }
}

}  // namespace
