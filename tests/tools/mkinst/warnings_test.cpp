// mkinst compile's warnings for what compiles but cannot be meant.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/mkinst_support.h"

namespace {

using testing_support::CompileScript;
using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::ScratchDir;

// Only the warning lines of mkinst's standard error.
std::vector<std::string> Warnings(const std::string& errors) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < errors.size()) {
    size_t end = errors.find('\n', start);
    if (end == std::string::npos) end = errors.size();
    std::string line = errors.substr(start, end - start);
    if (line.find(": warning: ") != std::string::npos) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

struct WarningCase {
  const char* what;
  std::string source;
  int line;             // the line the warning names
  const char* message;  // a part of it
};

std::ostream& operator<<(std::ostream& out, const WarningCase& c) { return out << c.what; }

class MkinstWarning : public testing::TestWithParam<WarningCase> {};

// Each script compiles (status 0, image written) with exactly one warning,
// on its line.
TEST_P(MkinstWarning, IsGivenOnItsLineAndTheImageIsWritten) {
  const WarningCase& c = GetParam();
  ScratchDir dir("mkinst-warning");
  auto result = CompileScript(dir, c.source);
  EXPECT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_TRUE(result.wroteImage);
  std::vector<std::string> warnings = Warnings(result.errors);
  ASSERT_EQ(warnings.size(), 1u) << result.errors;
  std::string prefix = dir.File("script.inst") + ":" + std::to_string(c.line) + ": warning: ";
  EXPECT_EQ(warnings[0].rfind(prefix, 0), 0u) << warnings[0];
  EXPECT_NE(warnings[0].find(c.message), std::string::npos) << warnings[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MkinstWarning,
    testing::Values(
        WarningCase{"text off the right edge", "write 70 3 white blue \"twelve chars\"\nend\n", 1,
                    "the text runs off the screen: it ends in column 81 of 80"},
        WarningCase{"text below the screen", "write 1 26 white blue \"x\"\nend\n", 1,
                    "write at column 1, row 26 is off the 80 x 25 screen"},
        WarningCase{"text at column 0", "write 0 3 white blue \"x\"\nend\n", 1, "column 0, row 3 is off"},
        WarningCase{"window off the bottom", "window 10 20 30 7 blue white\nend\n", 1,
                    "the window runs off the 80 x 25 screen: it covers columns 10..39, rows 20..26"},
        WarningCase{"frame off the right edge", "window 50 5 31 5 blue white framed=yes\nend\n", 1,
                    "the window with its frame runs off the 80 x 25 screen: it covers columns 49..81, rows 4..10"},
        WarningCase{"input field off the screen", "input 60 5 30 white black \"\"\nend\n", 1,
                    "the input field runs off the 80 x 25 screen: columns 60..89 of row 5"},
        WarningCase{"text past its window's frame",
                    "window 10 5 20 5 blue white framed=yes\nwrite 12 6 white blue \"a text of twenty-one\"\nend\n", 2,
                    "the text runs past the right edge of the window opened on line 1: it ends in column 31, the "
                    "window's last column is 29"},
        WarningCase{"buttons below their window",
                    "window 10 5 40 3 blue white\nmenu 12 6 10 1 white red black lightgrey 1 column\n"
                    "  item \"A\" \"a\"\n  item \"B\" \"b\"\n  item \"C\" \"c\"\n  item \"D\" \"d\"\nend_menu\nend\n",
                    2, "the menu's buttons lie outside the window opened on line 1: they cover columns 12..21, rows 6..12"},
        WarningCase{"buttons off the screen",
                    "menu 60 5 10 1 white red black lightgrey 2 row\n  item \"A\" \"a\"\n  item \"B\" \"b\"\n"
                    "end_menu\nend\n",
                    1, "the menu's buttons run off the 80 x 25 screen: they cover columns 60..81, rows 5..5"},
        WarningCase{"a variable that is not one", "set_var1 \"$USERVAR4\"\nend\n", 1,
                    "'$USERVAR4' is not one of the engine's variables and stays in the text as written (the "
                    "variables are $CHOICERESULT"},
        WarningCase{"a variable in lower case", "write 1 1 white blue \"$inputresult\"\nend\n", 1,
                    "(variables are written in capitals: $INPUTRESULT)"},
        WarningCase{"a misspelt variable", "write_file \"A.BAT\"\n  line \"CD $USERVAR\"\nend_write\nend\n", 2,
                    "'$USERVAR' is not one of the engine's variables"},
        WarningCase{"a near variable", "set_var2 \"$BOOTDRIV\\GAME\"\nend\n", 1, "(did you mean '$BOOTDRIVE'?)"},
        WarningCase{"a label never used", "start:\n  clear\nagain:\n  if_key ESC again\n  end\n", 1, "label 'start' is never used"}),
    [](const testing::TestParamInfo<WarningCase>& param) { return testing_support::CaseName(param.index, param.param.what); });

// What looks like one of the warnings above but is meant: no warning.
TEST(MkinstWarning, NoneForWhatIsMeant) {
  ScratchDir dir("mkinst-no-warning");
  const char* sources[] = {
      // The last column and row are on the screen.
      "write 71 25 white blue \"ten chars!\"\nend\n",
      // A text that starts outside the window is not the window's.
      "window 10 5 20 5 blue white\nwrite 40 6 white blue \"somewhere else entirely\"\nend\n",
      // After a label the window may be another one (a jump lands there).
      "window 10 5 20 5 blue white\nhere:\nwrite 12 6 white blue \"longer than twenty cells\"\nif_key ESC here\nend\n",
      // A variable's value may be empty: only the fixed part counts.
      "write 60 3 white blue \"$USERVAR1 and $USERVAR2, twenty\"\nend\n",
      // A known name followed by more letters is replaced all the same.
      "set_var3 \"$USERVAR1TOUR\"\nwrite 1 1 white blue \"costs US$ 5 or $5\"\nend\n",
      // A framed window whose frame reaches the edges exactly.
      "window 2 2 78 23 blue white framed=yes\nend\n",
      // Buttons inside their window, in a row.
      "window 10 5 40 3 blue white\nmenu 12 6 10 1 white red black lightgrey 2 row\n  item \"A\" \"a\"\n"
      "  item \"B\" \"b\"\nend_menu\nend\n",
  };
  for (const char* source : sources) {
    auto result = CompileScript(dir, source);
    EXPECT_EQ(result.exitStatus, 0) << source << result.errors;
    EXPECT_TRUE(Warnings(result.errors).empty()) << source << "\n" << result.errors;
  }
}

TEST(MkinstWarning, NoneInTheProjectsOwnScripts) {
  for (const auto& entry : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/installers")) {
    if (entry.path().extension() != ".inst") continue;
    ScratchDir dir("mkinst-own-scripts");
    auto run = RunMkinst({"compile", entry.path().string(), "-o", dir.File("out.img"), "-Werror"});
    EXPECT_EQ(run.exitStatus, 0) << entry.path() << "\n" << run.stderrText;
    EXPECT_EQ(run.stderrText, "") << entry.path();
  }
}

// A script with errors gets only its errors: the warnings come once it
// compiles.
TEST(MkinstWarning, WaitForTheErrorsToBeFixed) {
  ScratchDir dir("mkinst-warning-after-errors");
  auto broken = CompileScript(dir, "unused:\n  write 75 1 white blue \"too long\"\n  pause 300\n");
  EXPECT_EQ(broken.exitStatus, 1);
  EXPECT_TRUE(Warnings(broken.errors).empty()) << broken.errors;
  EXPECT_NE(broken.errors.find(":3: seconds must be 0..255"), std::string::npos) << broken.errors;
  auto fixed = CompileScript(dir, "unused:\n  write 75 1 white blue \"too long\"\n  pause 3\n");
  EXPECT_EQ(fixed.exitStatus, 0);
  EXPECT_EQ(Warnings(fixed.errors).size(), 2u) << fixed.errors;
}

TEST(MkinstWarning, WerrorMakesThemErrorsAndWritesNoImage) {
  ScratchDir dir("mkinst-werror");
  testing_support::WriteBinaryFile(dir.File("w.inst"), "write 75 1 white blue \"too long\"\nend\n");
  auto run = RunMkinst({"compile", dir.File("w.inst"), "-o", dir.File("w.img"), "-Werror"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find(dir.File("w.inst") + ":1: warning: the text runs off the screen"), std::string::npos)
      << run.stderrText;
  EXPECT_NE(run.stderrText.find("mkinst: 1 warning treated as errors (-Werror); no image written"), std::string::npos)
      << run.stderrText;
  EXPECT_FALSE(std::filesystem::exists(dir.File("w.img")));

  auto plain = RunMkinst({"compile", dir.File("w.inst"), "-o", dir.File("w.img")});
  EXPECT_EQ(plain.exitStatus, 0) << plain.stderrText;
  EXPECT_TRUE(std::filesystem::exists(dir.File("w.img")));
}

// The image does not depend on the warnings: the same script with the
// faulty write moved on screen differs only in that parameter byte.
TEST(MkinstWarning, LeavesTheImageAsItWouldBe) {
  ScratchDir dir("mkinst-warning-image");
  auto warned = CompileScript(dir, "write 75 1 white blue \"too long\"\nend\n", "a.inst");
  auto clean = CompileScript(dir, "write 70 1 white blue \"too long\"\nend\n", "b.inst");
  ASSERT_TRUE(warned.wroteImage && clean.wroteImage);
  size_t differing = 0;
  for (size_t i = 0; i < warned.image.size(); ++i) differing += warned.image[i] != clean.image[i] ? 1 : 0;
  EXPECT_EQ(differing, 1u);
}

}  // namespace
