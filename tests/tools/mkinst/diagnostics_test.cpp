// mkinst compile on faulty scripts: every error with its line, exit status
// 1, and no image written.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/mkinst_support.h"
#include "tests/support/case_names.h"

namespace {

using testing_support::CompileScript;
using testing_support::ReadBinaryFile;
using testing_support::RunMkinst;
using testing_support::ScratchDir;
using testing_support::WriteBinaryFile;

// The lines named by "FILE:LINE: message" diagnostics.
std::vector<int> ErrorLines(const std::string& errors, const std::string& file) {
  // Line numbers are kept in the order printed, repeats included, so callers can check the order
  // and the number of diagnostics as well as the lines.
  std::vector<int> lines;
  std::istringstream in(errors);
  std::string line;
  // The whole script path is the prefix, so a colon or digit inside the path cannot be taken for a
  // line number.
  const std::string prefix = file + ":";
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    size_t digits = prefix.size(), end = digits;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
    // A line counts only with at least one digit, then ": ", then some message text. For
    // "s.inst:2: x" the digits give 2. If the line stops right after the digits, end equals its
    // size, which compare accepts and answers with a mismatch.
    if (end > digits && line.compare(end, 2, ": ") == 0 && line.size() > end + 2)
      lines.push_back(std::stoi(line.substr(digits, end - digits)));
  }
  return lines;
}

TEST(MkinstErrors, ThreeDeliberateErrorsAreAllReportedWithTheirLines) {
  ScratchDir dir("mkinst-three");
  const std::string source =
      "clear\n"
      "write 10 5 white blu \"Hello\"\n"  // no such colour
      "wait_key ENTER ESC\n"
      "if_key ESC nowhere\n"               // no such label
      "pause 300\n"                        // seconds are one byte
      "end\n";
  std::string script = dir.File("three.inst");
  std::string output = dir.File("three.img");
  WriteBinaryFile(script, source);
  auto run = RunMkinst({"compile", script, "-o", output});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(ErrorLines(run.stderrText, script), (std::vector<int>{2, 4, 5})) << run.stderrText;
  EXPECT_NE(run.stderrText.find(script + ":2: unknown colour 'blu'"), std::string::npos) << run.stderrText;
  EXPECT_NE(run.stderrText.find(script + ":4: no label 'nowhere'"), std::string::npos) << run.stderrText;
  EXPECT_NE(run.stderrText.find(script + ":5: seconds must be 0..255"), std::string::npos) << run.stderrText;
  EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(MkinstErrors, AFailedCompileLeavesAnEarlierImageUntouched) {
  ScratchDir dir("mkinst-keep");
  std::string script = dir.File("s.inst"), output = dir.File("s.img");
  // The output path is already occupied before the compile, so a compiler that opened or emptied
  // its output file before finding the error would be caught below.
  WriteBinaryFile(output, "earlier");
  WriteBinaryFile(script, "clear\nbogus 1 2\n");
  auto run = RunMkinst({"compile", script, "-o", output});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(ErrorLines(run.stderrText, script), (std::vector<int>{2}));
  EXPECT_EQ(ReadBinaryFile(output), "earlier");
}

TEST(MkinstErrors, AnImageHoldingASecondHeaderAndMarkerIsNotWritten) {
  ScratchDir dir("mkinst-stray");
  // A length byte 34, then the marker 35 bytes further on, inside a text.
  auto result = CompileScript(dir, "clear\nset_var1 \"{22}{FE*34}{00}{FF}{FE}{FD}{00}\"\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_FALSE(result.wroteImage);
  EXPECT_NE(result.errors.find("bytes 1941..1980 (from text line 0 on) read as a second header and marker"),
            std::string::npos)
      << result.errors;
  // One byte less, and it is an ordinary text.
  EXPECT_EQ(CompileScript(dir, "set_var1 \"{22}{FE*34}{00}{FF}{FE}{FD}\"\n").exitStatus, 0);
}

struct ErrorCase {
  // A std::string, because many cases are put together from repeated lines.
  std::string source;
  int line;
  const char* message;  // a part of the diagnostic
  // Left at 0, the number of diagnostics is not checked. The cases that set it to 1 make sure that
  // one mistake does not bring follow-on errors.
  size_t count = 0;     // when set, the number of diagnostics in all
};

// Cut to 60 characters, since some sources run to hundreds of lines.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << testing_support::Printable(c.source.substr(0, 60)); }

class MkinstError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(MkinstError, IsReportedOnItsLine) {
  ScratchDir dir("mkinst-error");
  const ErrorCase& c = GetParam();
  auto result = CompileScript(dir, c.source, "e.inst");
  EXPECT_EQ(result.exitStatus, 1) << c.source;
  EXPECT_FALSE(result.wroteImage);
  std::string expected = dir.File("e.inst") + ":" + std::to_string(c.line) + ": ";
  size_t at = result.errors.find(expected);
  // This has to be an ASSERT: with at equal to npos, the substr below would throw instead of
  // failing with the message.
  ASSERT_NE(at, std::string::npos) << "want line " << c.line << ", got:\n" << result.errors;
  // Only the first diagnostic for the line is cut out, so the expected words cannot be matched by
  // an error on another line. If no newline follows, the count becomes a very large number and
  // substr stops at the end of the string.
  std::string diagnostic = result.errors.substr(at, result.errors.find('\n', at) - at);
  EXPECT_NE(diagnostic.find(c.message), std::string::npos) << diagnostic;
  if (c.count > 0) {
    EXPECT_EQ(ErrorLines(result.errors, dir.File("e.inst")).size(), c.count) << result.errors;
  }
}

// The line passed in brings its own newline, so n copies fill n script lines and whatever is
// appended starts on line n + 1. The expected line numbers in the cases rely on that.
std::string Repeat(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line;
  return out;
}

// The number makes each text different. Equal texts would share one text line and never fill the
// pool.
std::string DistinctTexts(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "set_var1 \"text " + std::to_string(i) + "\"\n";
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MkinstError,
    ::testing::Values(
        ErrorCase{"clear\nfrobnicate\n", 2, "unknown instruction 'frobnicate'"},
        ErrorCase{"write 1 1 white blue\n", 1, "write needs text"},
        ErrorCase{"write 1 1 white \"x\"\n", 1, "write needs bg"},
        ErrorCase{"write 1 1 white blue \"x\" \"y\"\n", 1, "too many texts"},
        ErrorCase{"write 1 1 white blue 7 \"x\"\n", 1, "too many values"},
        ErrorCase{"write 1 1 white blue colour=3 \"x\"\n", 1, "write has no parameter 'colour'"},
        ErrorCase{"write 1 1 fg=white fg=red \"x\"\n", 1, "fg is given twice"},
        ErrorCase{"title 128 1 \"x\"\n", 1, "fg must be 0..127"},
        ErrorCase{"window 127 1 1 1 1 1\nwindow 1 128 1 1 1 1\n", 2, "row must be 0..127"},
        ErrorCase{"pause -1\n", 1, "seconds must be 0..255"},
        ErrorCase{"need_space 100000000\n", 1, "bytes must be 0..99999999"},
        ErrorCase{"wait_key ENTR\n", 1, "unknown key 'ENTR'"},
        ErrorCase{"clear\nwrite 1 1 white blue \"" + std::string(81, 'x') + "\"\n", 2, "81 characters long"},
        ErrorCase{"set_var1 \"ends in fill{FE}\"\n", 1, "cannot end in the byte FE"},
        ErrorCase{"set_var1 \"unclosed\n", 1, "not closed"},
        ErrorCase{"set_var1 \"bad {G1}\"\n", 1, "bad escape"},
        ErrorCase{"set_var1 \"tab\there\"\n", 1, "control character"},
        ErrorCase{"call nowhere\n", 1, "no label 'nowhere'"},
        // A mistyped label names the nearest one, as a mistyped word does;
        // one that differs only in case is named too (labels keep their case).
        ErrorCase{"source:\n  clear\n  call sorce\n", 3, "no label 'sorce' in this script (did you mean 'source'?)"},
        ErrorCase{"Again:\n  clear\n  if_key ESC again\n", 3, "no label 'again' in this script (did you mean 'Again'?)"},
        ErrorCase{"section welcome\n  clear\n", 1, "a section label is written 'section NAME:'", 1},
        // A size with a unit: sizes are bytes, not "too many values".
        ErrorCase{"need_space 260 KB\n", 1, "sizes are in bytes, without a unit: 260 KB is 266_240 bytes (or 260_000)", 1},
        ErrorCase{"need_space 260KB\n", 1, "sizes are in bytes, without a unit: 260 KB is 266_240 bytes (or 260_000)", 1},
        ErrorCase{"need_space 2 mb\n", 1, "2 mb is 2_097_152 bytes (or 2_000_000)", 1},
        ErrorCase{"need_space 1500 bytes\n", 1, "sizes are in bytes, without a unit: write 1_500 alone", 1},
        ErrorCase{"a:\nclear\na:\nend\n", 3, "label 'a' is already defined on line 1"},
        ErrorCase{"call 20\n", 1, "target must be a label"},
        ErrorCase{"clear\nnext.step: end\n", 2, "'next.step' cannot be a label: a label is letters, digits and _", 1},
        ErrorCase{".start: end\n", 1, "'.start' cannot be a label", 1},
        ErrorCase{"None: end\n", 1, "'None' cannot be a label", 1},
        ErrorCase{"menu 1 1 10 1 1 2 3 4 1 column\nend_menu\n", 1, "at least one item"},
        ErrorCase{"menu 1 1 10 1 1 2 3 4 1 column\n" + Repeat("item \"a\" \"b\"\n", 11) + "end_menu\n", 12,
                  "at most 10 items"},
        ErrorCase{"menu 1 1 10 1 1 2 3 4 1 column\nitem \"a\" \"b\"\nend\n", 1, "not closed by end_menu"},
        ErrorCase{"item \"a\" \"b\"\n", 1, "belongs inside a menu"},
        ErrorCase{"clear\ncopy \"A:\\X\"\n", 2, "belongs inside a batch block"},
        ErrorCase{"end_edit\n", 1, "belongs inside an edit_startup block"},
        ErrorCase{"batch\n  directory \"C:\\X\"\n", 1, "batch is not closed by end_batch"},
        ErrorCase{"edit_startup\n  file \"C:\\AUTOEXEC.BAT\"\n", 1, "edit_startup is not closed by end_edit"},
        ErrorCase{"batch\n  add_first \"x\"\nend_batch\n", 2, "would never run"},
        ErrorCase{"batch\n  batch\n  directory \"C:\\X\"\nend_batch\n", 2,
                  "batch inside a batch block (line 1) would never run"},
        ErrorCase{"edit_startup\n  file \"A\"\n  edit_startup\n  file \"B\"\nend_edit\n", 3,
                  "edit_startup inside an edit_startup block (line 1) would never run"},
        ErrorCase{"edit_startup\n  prefix \"REM\"\nend_edit\n", 1, "names no file"},
        ErrorCase{"edit_startup\n  file \"A\"\n" + Repeat("  add_last \"x\"\n", 5) + "end_edit\n", 7, "at most 4"},
        ErrorCase{"write_file \"GO.BAT\" lines=2\n  line \"a\"\nend_write\n", 1, "says lines=2 but has 1 line"},
        ErrorCase{"write_file \"GO.BAT\"\n  line \"a\"\nclear\n", 1, "not closed by end_write"},
        ErrorCase{"line \"a\"\n", 1, "belongs inside write_file"},
        ErrorCase{".raw 1 2 3\n", 1, "four bytes"},
        ErrorCase{"clear @param=64000\n", 1, "@param must be"},
        ErrorCase{"pause 1\npause 2 @param=0\n", 2, "already used with another value"},
        ErrorCase{"clear ?\n", 1, "unexpected character '?'"},
        ErrorCase{Repeat("clear\n", 235) + "clear\n", 236, "too many instructions"},
        ErrorCase{Repeat("need_space 1\n", 120) + "pause 1\n", 121, "parameter pool is full"},
        ErrorCase{DistinctTexts(201), 201, "text pool is full"},
        ErrorCase{Repeat("clear\n", 235) + "past:\n", 236, "behind the instruction table's last entry"},
        // A mistake on a block's first line is one error: the block, its
        // items and its closer are still seen.
        ErrorCase{"batch 5\n  directory \"C:\\X\"\n  copy \"A:\\*.*\"\nend_batch\n", 1, "too many values", 1},
        ErrorCase{"menu 1 1 10 1 1 2 3 4 1 colum\n  item \"a\" \"b\"\n  item \"c\" \"d\"\nend_menu\n", 1,
                  "layout must be column, row or a number", 1},
        ErrorCase{"menu 1 1 10 1 1 2 3 4 1 column ?\n  item \"a\" \"b\"\nend_menu\n", 1, "unexpected character", 1},
        ErrorCase{"edit_startup x\n  file \"A\"\n  add_last \"y\"\nend_edit\n", 1, "too many values", 1},
        ErrorCase{"write_file \"GO.BAT\" lines=x\n  line \"a\"\nend_write\n", 1, "lines must be a number", 1},
        ErrorCase{"write_file \"GO.BAT\" lines=2\n  line \"a{G1}\"\n  line \"b\"\nend_write\n", 2, "bad escape", 1},
        ErrorCase{"menu 1 1 10 1 1 2 3 4 1 column\n  item \"a\" \"b\" target=x\nend_menu\nx: call ?\nend\n", 4,
                  "unexpected character", 1}),
    [](const auto& c) { return testing_support::CaseName(c.index, c.param.source); });

TEST(MkinstErrors, LimitsThemselvesAreAccepted) {
  ScratchDir dir("mkinst-limits");
  // Each source sits exactly on a limit that the cases above overstep, so an off-by-one in either
  // direction fails one of the two tests. The 201 equal texts pass because they share one line,
  // and the label after 234 clears points at entry 234, the last one.
  const std::vector<std::string> sources = {
      Repeat("clear\n", 235),
      Repeat("need_space 1\n", 120),
      DistinctTexts(200),
      Repeat("set_var1 \"same\"\n", 201),
      "write 127 127 127 127 \"" + std::string(80, 'x') + "\"\n",
      "menu 1 1 10 1 1 2 3 4 1 column\n" + Repeat("item \"a\" \"b\"\n", 10) + "end_menu\n",
      Repeat("clear\n", 234) + "last:\nend\n"};
  for (const std::string& source : sources) {
    auto result = CompileScript(dir, source);
    EXPECT_EQ(result.exitStatus, 0) << source.substr(0, 60) << "\n" << result.errors;
  }
}

// A menu's buttons stand one after another from its column and row; one
// placed past 127 stops the run with a range fault whenever the menu is
// shown, so the compiler refuses it at the menu's line.
TEST(MkinstErrors, MenuButtonsPlacedPast127AreAnErrorOnTheMenusLine) {
  // A button's place is the menu's start plus the number of buttons before it times the button
  // size plus the gap. In a row that starts at column 100 with width 10 and gap 1, the third
  // button is at 100 + 2 * 11 = 122 and the fourth at 133. A column uses the row and the height
  // instead: 120 + 2 * 4 = 128. Only the starting place counts, so a button 10 wide that starts at
  // 127 is still accepted.
  struct Case {
    const char* what;
    std::string menu;  // column row width height ... gap layout
    int items;
    // A string literal must stand here even for accepted cases, since the test builds a
    // std::string from it and a null pointer would be undefined behaviour.
    const char* error;  // empty: accepted
  } cases[] = {
      {"a row that ends at 122", "menu 100 1 10 1 1 2 3 4 1 row", 3, ""},
      {"a row whose fourth button is at 133", "menu 100 1 10 1 1 2 3 4 1 row", 4, "button 4 of the menu would stand at column 133"},
      {"a row whose last button is at 127 exactly", "menu 117 1 10 1 1 2 3 4 0 row", 2, ""},
      {"a column that ends at 124", "menu 1 120 10 3 1 2 3 4 1 column", 2, ""},
      {"a column whose third button is at row 128", "menu 1 120 10 3 1 2 3 4 1 column", 3,
       "button 3 of the menu would stand at row 128"},
      {"any layout but column is a row", "menu 60 1 30 1 1 2 3 4 5 7", 3, "button 3 of the menu would stand at column 130"},
      {"ten buttons 14 rows apart end at row 127", "menu 1 1 10 13 1 2 3 4 1 column", 10, ""},
      {"ten buttons 15 rows apart", "menu 1 1 10 14 1 2 3 4 1 column", 10,
       "button 10 of the menu would stand at row 136"},
  };
  ScratchDir dir("mkinst-menu-places");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string source = "clear\n" + c.menu + "\n" + Repeat("  item \"a\" \"b\"\n", c.items) + "end_menu\nend\n";
    auto result = CompileScript(dir, source, "menu.inst");
    if (std::string(c.error).empty()) {
      EXPECT_EQ(result.exitStatus, 0) << result.errors;
      continue;
    }
    EXPECT_EQ(result.exitStatus, 1);
    // Exactly one diagnostic is expected, however many buttons the menu has.
    EXPECT_EQ(ErrorLines(result.errors, dir.File("menu.inst")), (std::vector<int>{2})) << result.errors;
    EXPECT_NE(result.errors.find(c.error), std::string::npos) << result.errors;
  }
}

TEST(MkinstErrors, UsageErrorsExitWithTwo) {
  // Status 2 is for a command line that cannot be understood, and 1 for a well-formed command that
  // fails. A caller can tell the two apart without reading the text.
  EXPECT_EQ(RunMkinst({}).exitStatus, 2);
  EXPECT_EQ(RunMkinst({"nonsense"}).exitStatus, 2);
  EXPECT_EQ(RunMkinst({"compile"}).exitStatus, 2);
  EXPECT_EQ(RunMkinst({"embed", "x.img"}).exitStatus, 2);
  auto help = RunMkinst({"help"});
  // Asking for help is not an error: the status is 0 and the text goes to standard output.
  EXPECT_EQ(help.exitStatus, 0);
  for (const char* command : {"compile", "dump", "embed", "run"})
    EXPECT_NE(help.stdoutText.find(std::string("mkinst ") + command), std::string::npos) << command;
}

TEST(MkinstErrors, StandardOutputThatCannotBeWrittenIsAFailure) {
  // Writes to /dev/full fail with "no space left on device", which stands in for a full disk.
  // Hosts without the device skip the test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
  ScratchDir dir("mkinst-full");
  auto hello = CompileScript(dir, "clear\nwrite 10 5 white blue \"Hello\"\nend\n", "hello.inst");
  // The preparation uses ASSERT because the commands below need these files. Without them, dump
  // and list could exit with 1 for another reason than the full device.
  ASSERT_EQ(hello.exitStatus, 0) << hello.errors;
  WriteBinaryFile(dir.File("A.TXT"), "text\n");
  ASSERT_EQ(RunMkinst({"pack", dir.File("a.arc"), dir.File("A.TXT")}).exitStatus, 0);
  // Each of these commands has standard output as its only product, so losing the output has to
  // count as failure, even for help and --version.
  const std::vector<std::vector<std::string>> commands = {
      {"dump", dir.File("hello.inst.img")}, {"help"}, {"--version"}, {"list", dir.File("a.arc")}};
  for (const auto& args : commands) {
    auto run = testing_support::RunMkinstIntoFullDevice(args);
    EXPECT_EQ(run.exitStatus, 1) << args[0];
    // The message goes to standard error, which the full device does not affect.
    EXPECT_NE(run.stderrText.find("standard output"), std::string::npos) << args[0] << ": " << run.stderrText;
  }
}

TEST(MkinstErrors, AMissingScriptIsNamed) {
  auto run = RunMkinst({"compile", "/nonexistent/dir/x.inst", "-o", "/nonexistent/dir/x.img"});
  // The command line itself is correct, so the status is 1, not the 2 of a usage error.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find("/nonexistent/dir/x.inst"), std::string::npos);
}

}  // namespace
