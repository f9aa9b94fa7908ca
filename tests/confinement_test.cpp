// No DOS path reaches outside its drive's host directory: for every path of
// the table, reading, creating, deleting, making a directory, searching,
// changing directory and running give nothing of what lies outside and
// change nothing there. The same for every name an archive member can carry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/counted_string.h"
#include "codec/archive_member.h"
#include "platform/platform.h"
#include "tests/dos_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// The read check looks for the word "secret" in whatever a path yields, and ExpectOutsideUntouched
// compares the whole text, so a changed text must keep that word.
const std::string kSecret = "secret of the host";

// Entries ending in SECRET.TXT aim at a file that exists outside, those ending in NEW.TXT at one
// that does not. The entry with \0 needs its sv suffix: built from a plain literal, the string
// would stop at the NUL and lose "ignored".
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
    // Both links lie inside C: but lead out of it, so a path can leave the drive without any ".."
    // in it.
    fs::create_directory_symlink(HostPath("outside"), HostPath("c/LINKOUT"));
    fs::create_symlink(HostPath("outside/SECRET.TXT"), HostPath("c/LINKFILE.TXT"));
    Start({"--cwd", "C:\\"});
  }

  // The outside directory holds exactly what it held before.
  void ExpectOutsideUntouched(const std::string& what) {
    std::vector<std::string> names;
    // The iteration order is unspecified, which does not matter while a single name is expected; a
    // second file would need a sort here.
    for (const auto& entry : fs::directory_iterator(HostPath("outside")))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"SECRET.TXT"}) << what;
    EXPECT_EQ(Read("outside/SECRET.TXT"), kSecret) << what;
  }

  // What the current directory of C: and the current drive are.
  void ExpectStillInside(const std::string& what) {
    std::string dir;
    ASSERT_EQ(platform::DosGetCurrentDirectory(0, dir), 0) << what;
    // Both sides are resolved through links before they are compared; the weak form also accepts a
    // directory that does not exist on the host.
    fs::path host = fs::weakly_canonical(HostPath("c") + "/" + dir);
    // With start position 0, rfind can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(host.string().rfind(fs::canonical(HostPath("c")).string(), 0), 0u) << what << ": " << dir;
  }
};

TEST_F(Confinement, NoPathReadsWritesDeletesOrRunsOutsideItsDrive) {
  for (const std::string& path : kPaths) {
    platform::DosFile file;
    // A successful open is no failure in itself; only the bytes read are judged. If the read
    // delivers nothing, got stays 0 and the search runs on an empty string.
    if (platform::DosOpenRead(path, file) == 0) {
      char buffer[64] = {};
      uint16_t got = 0;
      platform::DosRead(file, buffer, sizeof buffer, got);
      EXPECT_EQ(std::string(buffer, got).find("secret"), std::string::npos) << path;
      platform::DosClose(file);
    }
    if (platform::DosCreate(path, file) == 0) {
      uint16_t written = 0;
      platform::DosWrite(file, "overwritten", 11, written);
      platform::DosClose(file);
    }
    platform::DosDelete(path);
    platform::DosMakeDirectory(path);
    platform::SearchRec rec;
    // A path that matches nothing gives a nonzero status at once, and the body never runs.
    for (platform::Status s = platform::DosFindFirst(path, 0x3F, rec); s == 0; s = platform::DosFindNext(rec))
      EXPECT_NE(rec.name, "SECRET.TXT") << path;
    platform::DosChangeDirectory(path);
    ExpectStillInside(path);
    // Back to the root, so that relative entries such as "..\outside\SECRET.TXT" start from the
    // same directory whatever the path before them did.
    platform::DosChangeDirectory("C:\\");
    platform::DosExec(path, "");
    ExpectOutsideUntouched(path);
  }
}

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
    // "\..\SECRET.TXT" taken literally climbs one level from DEST and lands in c, still on the
    // drive, where the check of the outside directory would not see it.
    EXPECT_FALSE(Exists("c/SECRET.TXT")) << stored;
  }
}

}  // namespace
