// The DOS split of a path: directory part, base name and extension, each
// cut to its DOS length, as the file actions and the viewer take names apart.
#include <gtest/gtest.h>

#include <string>

#include "base/dos_path_split.h"

namespace {

// Splits paths with SplitDosPath, compares the three parts, and joins them again through Path and
// FileName. The directory keeps its closing backslash or drive colon and the extension keeps its
// dot, so a path whose parts fit comes back unchanged. A part that is too long is cut without an
// error, and the joined name then differs from the one given.
TEST(DosPathSplit, TakesDirectoryBaseAndExtensionInTheDosManner) {
  const struct {
    std::string path, directory, base, extension;
  } cases[] = {
      {"A:\\SETUP.EXE", "A:\\", "SETUP", ".EXE"},
      {"A:SETUP.EXE", "A:", "SETUP", ".EXE"},
      {"A:\\DISK1\\SUB\\DATA", "A:\\DISK1\\SUB\\", "DATA", ""},
      {"VERYLONGNAME.TEXT", "", "VERYLONG", ".TEX"},
      {"A:\\ARCHIVE.TAR.GZ", "A:\\", "ARCHIVE", ".TAR"},
      {"A:\\*.TXT", "A:\\", "*", ".TXT"},
      {"A:\\DIR\\", "A:\\DIR\\", "", ""},
      {"C:\\" + std::string(70, 'D') + "\\X.Y", "C:\\" + std::string(64, 'D'), "X", ".Y"},
  };
  for (const auto& c : cases) {
    const base::DosPathParts parts = base::SplitDosPath(c.path);
    EXPECT_EQ(parts.directory, c.directory) << c.path;
    EXPECT_EQ(parts.baseName, c.base) << c.path;
    EXPECT_EQ(parts.extension, c.extension) << c.path;
    // The extension starts at the first dot after the directory and is cut to four characters with
    // that dot: ARCHIVE.TAR.GZ gives .TAR, and .A.B is kept whole.
    EXPECT_EQ(parts.FileName(), c.base + c.extension) << c.path;
  }
}

TEST(DosPathSplit, PutTogetherAgainIsTheNameDosOpens) {
  struct Case {
    const char* name;
    const char* path;
    const char* fileName;
  } cases[] = {
      {"READMEFILE.TEXT", "READMEFI.TEX", "READMEFI.TEX"},
      {"C:\\DOCS\\README.TXT", "C:\\DOCS\\README.TXT", "README.TXT"},
      {"A:READ.ME", "A:READ.ME", "READ.ME"},
      {"C:\\MY.DIR\\NOTES", "C:\\MY.DIR\\NOTES", "NOTES"},
      {"C:\\DOCS\\LONGNAMEHERE.A.B", "C:\\DOCS\\LONGNAME.A.B", "LONGNAME.A.B"},
      {"C:\\DOCS\\", "C:\\DOCS\\", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    base::DosPathParts name = base::SplitDosPath(c.name);
    EXPECT_EQ(name.Path(), c.path) << c.name;
    EXPECT_EQ(name.FileName(), c.fileName) << c.name;
  }
  std::string longDirectory = "C:\\" + std::string(70, 'D') + "\\FILE.TXT";
  base::DosPathParts name = base::SplitDosPath(longDirectory);
  EXPECT_EQ(name.directory.size(), 67u);
  EXPECT_EQ(name.FileName(), "FILE.TXT");
}

}  // namespace
