// The clean-ups of the texts that name files.
#include <gtest/gtest.h>

#include "actions/path_cleanup.h"

namespace {


TEST(PathCleanup, DoubledBackslashesShrinkUntilNoneIsLeft) {
  EXPECT_EQ(actions::CollapseBackslashes("C:\\\\APP\\\\\\\\X"), "C:\\APP\\X");
  // Three backslashes must come out as one, so the shrinking has to be repeated: a single pass
  // over pairs would turn these three into two.
  EXPECT_EQ(actions::CollapseBackslashes("\\\\\\"), "\\");
  EXPECT_EQ(actions::CollapseBackslashes("A:\\B\\C"), "A:\\B\\C");
}

TEST(PathCleanup, EveryBlankGoesWhereverItStands) {
  EXPECT_EQ(actions::StripBlanks(" C:\\MY APP \\ GO .BAT "), "C:\\MYAPP\\GO.BAT");
  EXPECT_EQ(actions::StripBlanks("    "), "");
}

}  // namespace
