// DOS paths to host paths, 8.3 names, wildcards and the errno table.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/dos_errors.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "tests/dos_fixture.h"

namespace {

namespace fs = std::filesystem;

using platform::EntryKind;
using platform::Status;

// Checks how DOS names reach host files, from whole paths down to single names. The path tests use
// a real tree with two drives, which SetUp fills before it starts the host with C:\GAMES as the
// current directory; the relative cases depend on that directory. The remaining tests need no
// files: they compare tables of names, labels, patterns and errno values with the results of
// single functions.
class DosPathTest : public dos_testing::ScratchDrives {
 protected:
  void SetUp() override {
    ScratchDrives::SetUp();
    Write("c/README.TXT", "upper");
    Write("c/lower.txt", "lower");
    Write("c/Mixed.Txt", "mixed");
    // This is what READMEFILE.TEXT is cut to, so the long spelling must find it.
    Write("c/READMEFI.TEX", "cut");
    // A host name that is too long cannot be reached: its cut form VERYLONG.TEX counts as a
    // missing file.
    Write("c/verylongname.text", "long");
    Write("c/GAMES/sub/deep.dat", "deep");
    Write("d/FILE.DAT", "d");
    Write("outside/secret.txt", "secret");
    // Link targets are relative to the directory that holds the link, so this one leaves drive C,
    // while LINKIN below stays inside it.
    fs::create_directory_symlink("../outside", HostPath("c/link_out"));
    fs::create_directory_symlink("GAMES", HostPath("c/LINKIN"));
    fs::create_symlink("../outside/secret.txt", HostPath("c/secret"));
    // The target does not exist. The link must still be refused and not taken for a free name,
    // since creating a file through it would write wherever it points.
    fs::create_symlink("nowhere", HostPath("c/dangle"));
    fs::create_symlink("GAMES/sub/deep.dat", HostPath("c/DEEPLINK"));
    Start({"--cwd", "C:\\GAMES"});
  }
};

// One path and what it must resolve to. With a status other than 0 the kind and host path are not
// compared, and a null hostPath skips that comparison alone.
struct PathCase {
  const char* dosPath;
  Status status;
  EntryKind kind;
  const char* hostPath;  // relative to the scratch root
};

TEST_F(DosPathTest, DosPathsResolveToHostPathsInsideTheirDrive) {
  // A missing last name is no error: the status is 0 and the host path is the upper-case 8.3 name
  // to create, so new.txt gives c/NEW.TXT. A missing or unusable directory before it is
  // kPathNotFound. Going up past the root stays at the root. A link out of the drive is refused as
  // the last name, but gives kPathNotFound in the middle of a path.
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
    // Adds the DOS path to any failure below, as the cases share the same checks.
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

TEST_F(DosPathTest, ALeafDosDoesNotAllowHasNoHostPath) {
  // Each of these stands in an existing directory, so the status is 0, but no file could be
  // created under the name. The empty host path tells this apart from a plain missing file.
  for (const char* name : {"C:\\BAD*.TXT", "C:\\A.B.C", "C:\\.TXT", "C:\\TWO WORDS"}) {
    SCOPED_TRACE(name);
    platform::DosPath path;
    platform::HostEntry entry;
    ASSERT_EQ(platform::ResolveEntry(name, path, entry), 0);
    EXPECT_EQ(entry.kind, EntryKind::kMissing);
    EXPECT_EQ(entry.hostPath, "");
  }
}

TEST(DosNames, NamesTakeTheir83Form) {
  // The name is cut to eight characters and the extension to three, in upper case:
  // verylongname.text becomes VERYLONG.TEX. An empty result means that the name has no DOS form,
  // as with two dots, a space, a wildcard or nothing before the dot.
  const std::pair<const char*, const char*> cases[] = {
      {"readme.txt", "README.TXT"},   {"verylongname.text", "VERYLONG.TEX"},
      {"ABC.DEFG", "ABC.DEF"},        {"file.", "FILE"},
      {"noext", "NOEXT"},             {"a.b.c", ""},
      {".txt", ""},                   {"my file", ""},
      {"x*", ""},                     {"what?.txt", ""},
      {"", ""},                       {"~$1-_!.@#", "~$1-_!.@#"},
  };
  for (const auto& [name, form] : cases) EXPECT_EQ(platform::DosNameForm(name), form) << name;
}

TEST(DosNames, OnlyHostNamesThatAreAlready83AreVisible) {
  // Stricter than DosNameForm, because nothing may be cut or dropped: "file." has the form FILE,
  // yet a host file of that name stays hidden. Otherwise two host files could appear under one DOS
  // name. Lower case is no obstacle.
  const std::pair<const char*, bool> cases[] = {
      {"README.TXT", true},        {"readme.txt", true},    {"ABCDEFGH.IJK", true},
      {"NOEXT", true},             {"verylongname.txt", false}, {"ABCDEFGHI", false},
      {"A.TEXT", false},           {".hidden", false},      {"a.b.c", false},
      {"file.", false},            {"My File.txt", false},  {".", false},
      {"..", false},
  };
  for (const auto& [name, fits] : cases) EXPECT_EQ(platform::FitsDosName(name), fits) << name;
}

TEST(DosNames, VolumeLabelsLongerThanEightGetADot) {
  // The dot goes in after the eighth character, so the nine of ABCDEFGHI become ABCDEFGH.I, while
  // exactly eight get none. Spaces are kept, unlike in file names.
  const std::pair<const char*, const char*> cases[] = {
      {"INSTALLDISK", "INSTALLD.ISK"}, {"mydisk", "MYDISK"}, {"MY DISK", "MY DISK"},
      {"ABCDEFGH", "ABCDEFGH"},        {"ABCDEFGHI", "ABCDEFGH.I"}, {"", ""},
  };
  for (const auto& [label, form] : cases) EXPECT_EQ(platform::VolumeLabelForm(label), form) << label;
}

TEST(DosNames, WildcardsMatchTheDosWay) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // Name and extension are matched apart, and a pattern without a dot asks for an empty extension,
  // so "*" misses README.TXT. A star takes the rest of its part and what follows it there is
  // ignored: A*B.TXT matches AXYZ.TXT. A question mark also matches nothing at the end of a part,
  // so FILE?.EXE finds FILE.EXE but not FILE12.EXE.
  const Case cases[] = {
      {"*.*", "README.TXT", true},     {"*.*", "README", true},
      {"*", "README", true},           {"*", "README.TXT", false},
      {"*.", "README", true},          {"*.", "README.TXT", false},
      {"*.TXT", "README.TXT", true},   {"*.TXT", "README.DOC", false},
      {"R*.T*", "README.TXT", true},   {"A*B.TXT", "AXYZ.TXT", true},
      {"FILE?.EXE", "FILE.EXE", true}, {"FILE?.EXE", "FILE1.EXE", true},
      {"FILE?.EXE", "FILE12.EXE", false}, {"?.TXT", "AB.TXT", false},
      {"*.?", "A.B", true},            {"*.?", "A", true},
      {"*.?", "A.BC", false},          {"????????.???", "ABCDEFGH.IJK", true},
      {"readme.txt", "README.TXT", true}, {"README.TXT", "README.TX", false},
      {"*.*", "INSTALLD.ISK", true},   {"INSTALLD.*", "INSTALLD.ISK", true},
      {"", "README", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

TEST(DosErrors, HostErrorsMapToDosNumbers) {
  using platform::IoDirection;
  struct Case {
    int errorNumber;
    Status onRead;
    Status onWrite;
  };
  // Direction matters in three rows. ENOENT is 2 (file not found) on reading but 3 (path not
  // found) on writing, since opening a file to create it reports ENOENT when its directory is
  // missing. EIO and EOVERFLOW give 100 on reading and 101 on writing.
  const Case cases[] = {
      {ENOENT, 2, 3},     {ENOTDIR, 3, 3},   {EMFILE, 4, 4},     {ENFILE, 4, 4},
      {EACCES, 5, 5},     {EPERM, 5, 5},     {EEXIST, 5, 5},     {EISDIR, 5, 5},
      {ENOMEM, 8, 8},     {ENOEXEC, 11, 11}, {ENOSPC, 101, 101}, {EDQUOT, 101, 101},
      {EIO, 100, 101},    {EROFS, 150, 150}, {ENXIO, 152, 152},  {ENOMEDIUM, 152, 152},
      {EOVERFLOW, 100, 101},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::StatusFromErrno(c.errorNumber, IoDirection::kRead), c.onRead) << c.errorNumber;
    EXPECT_EQ(platform::StatusFromErrno(c.errorNumber, IoDirection::kWrite), c.onWrite) << c.errorNumber;
  }
}

}  // namespace
