// The DOS path split and the clean-ups of the texts that name files.
#include <gtest/gtest.h>

#include "actions/dos_names.h"

namespace {

TEST(ActionPathNames, SplitTakesDirectoryBaseAndExtensionInTheDosManner) {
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
    const actions::DosPathParts parts = actions::SplitDosPath(c.path);
    EXPECT_EQ(parts.directory, c.directory) << c.path;
    EXPECT_EQ(parts.baseName, c.base) << c.path;
    EXPECT_EQ(parts.extension, c.extension) << c.path;
    EXPECT_EQ(parts.FileName(), c.base + c.extension) << c.path;
  }
}

TEST(ActionPathNames, DoubledBackslashesShrinkUntilNoneIsLeft) {
  EXPECT_EQ(actions::CollapseBackslashes("C:\\\\APP\\\\\\\\X"), "C:\\APP\\X");
  EXPECT_EQ(actions::CollapseBackslashes("\\\\\\"), "\\");
  EXPECT_EQ(actions::CollapseBackslashes("A:\\B\\C"), "A:\\B\\C");
}

TEST(ActionPathNames, EveryBlankGoesWhereverItStands) {
  EXPECT_EQ(actions::StripBlanks(" C:\\MY APP \\ GO .BAT "), "C:\\MYAPP\\GO.BAT");
  EXPECT_EQ(actions::StripBlanks("    "), "");
}

}  // namespace
