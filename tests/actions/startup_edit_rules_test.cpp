// The start-up file edit's rules on single lines and settings, without
// files: the block's limits, the derived paths, the match key, what counts
// as a PATH statement, and what the edit makes of one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/startup_edit.h"

namespace {

using actions::EditItem;
using actions::EditSettings;
using actions::EditStep;

// The four kept of each repeatable item are the first four in script order, so the fifth FIRST,
// the fifth last and the pattern z are dropped.
TEST(StartupEditSettings, LimitsLastWinsAndTextTreatment) {
  std::vector<EditItem> items;
  for (int i = 1; i <= 5; ++i) items.push_back({EditStep::AddFirst, "FIRST " + std::to_string(i)});
  for (int i = 1; i <= 5; ++i) items.push_back({EditStep::AddLast, "last " + std::to_string(i)});
  for (const char* p : {"mouse", "Smart Drv", "x", "y", "z"}) items.push_back({EditStep::Disable, p});
  // From here on each single setting comes twice with different values; with equal values, first
  // wins and last wins would look the same.
  items.push_back({EditStep::Backup, "AUTOEXEC.OLD"});
  items.push_back({EditStep::Backup, "AUTOEXEC.BAK"});
  items.push_back({EditStep::Prefix, "rem"});
  items.push_back({EditStep::Prefix, "REM"});
  items.push_back({EditStep::File, "D:\\AUTO.BAT"});
  // Blanks stand before, inside and after the name, and the file setting loses them all, while the
  // path addition further down keeps the blank in My Tools.
  items.push_back({EditStep::File, "c:\\ auto exec.bat "});
  items.push_back({EditStep::PathAddition, "C:\\OLD"});
  items.push_back({EditStep::PathAddition, "C:\\My Tools"});
  EditSettings s = actions::CollectEditSettings(items);
  EXPECT_EQ(s.addFirst, (std::vector<std::string>{"FIRST 1", "FIRST 2", "FIRST 3", "FIRST 4"}));
  EXPECT_EQ(s.addLast, (std::vector<std::string>{"last 1", "last 2", "last 3", "last 4"}));
  // Patterns are folded but keep their blanks (so LOAD HIGH never matches).
  EXPECT_EQ(s.disable, (std::vector<std::string>{"MOUSE", "SMART DRV", "X", "Y"}));
  EXPECT_EQ(s.backup, "AUTOEXEC.BAK");
  EXPECT_EQ(s.prefix, "REM");
  EXPECT_EQ(s.file, "c:\\autoexec.bat");  // blanks gone, case kept
  EXPECT_EQ(s.pathAddition, "C:\\My Tools");
}

struct PathsCase {
  const char* file;
  const char* backup;
  const char* expectFile;
  const char* expectName;
  const char* expectBackup;
  const char* expectTemporary;
};

// The file's directory part, up to the last backslash or the drive's colon, goes before the
// backup's name and the temporary name, so that all three stand in one directory. An empty backup
// name still gives that directory, C:\, so the derived path alone does not tell whether a backup
// was asked for.
TEST(StartupEditPaths, SplitInTheDosManner) {
  const PathsCase cases[] = {
      {"C:\\AUTOEXEC.BAT", "AUTOEXEC.OLD", "C:\\AUTOEXEC.BAT", "AUTOEXEC.BAT", "C:\\AUTOEXEC.OLD", "C:\\FMODTEMP.X2X"},
      {"C:\\DOS\\CONFIG.SYS", "CONFIG.BAK", "C:\\DOS\\CONFIG.SYS", "CONFIG.SYS", "C:\\DOS\\CONFIG.BAK",
       "C:\\DOS\\FMODTEMP.X2X"},
      {"D:AUTOEXEC.BAT", "X", "D:AUTOEXEC.BAT", "AUTOEXEC.BAT", "D:X", "D:FMODTEMP.X2X"},
      {"AUTOEXEC.BAT", "OLD", "AUTOEXEC.BAT", "AUTOEXEC.BAT", "OLD", "FMODTEMP.X2X"},
      // Base name of 8, extension of 4 with its dot.
      {"C:\\LONGERNAME.BATCH", "", "C:\\LONGERNA.BAT", "LONGERNA.BAT", "C:\\", "C:\\FMODTEMP.X2X"},
      {"C:\\NOEXT", "", "C:\\NOEXT", "NOEXT", "C:\\", "C:\\FMODTEMP.X2X"},
      {"", "", "", "", "", "FMODTEMP.X2X"},
  };
  for (const PathsCase& c : cases) {
    EditSettings s;
    s.file = c.file;
    s.backup = c.backup;
    actions::EditPaths p = actions::EditPathsFor(s);
    // The path itself is cut to the DOS lengths, not just the name: C:\LONGERNAME.BATCH becomes
    // C:\LONGERNA.BAT.
    EXPECT_EQ(p.file, c.expectFile) << c.file;
    EXPECT_EQ(p.fileName, c.expectName) << c.file;
    EXPECT_EQ(p.backup, c.expectBackup) << c.file;
    EXPECT_EQ(p.temporary, c.expectTemporary) << c.file;
  }
}

// The disable patterns are searched in this key. Without its blanks the spacing of a line no
// longer matters, and the blank added at the end lets a pattern ask for the end of the line.
TEST(StartupEditKey, UpperCaseWithoutBlanksAndOneAtTheEnd) {
  EXPECT_EQ(actions::MatchKey("Set Path = c:\\dos"), "SETPATH=C:\\DOS ");
  EXPECT_EQ(actions::MatchKey("  lh  mouse.com "), "LHMOUSE.COM ");
  EXPECT_EQ(actions::MatchKey("\tpath\tx"), "\tPATH\tX ");  // tabs are no blanks
  EXPECT_EQ(actions::MatchKey(""), " ");
  // The expected literal is in two pieces because A, B and C are hexadecimal digits: in one piece
  // they would be read as part of the escape \x94.
  EXPECT_EQ(actions::MatchKey("\x84\x94 abc"), "\x84\x94" "ABC ");  // code page letters stay
}

struct StatementCase {
  const char* line;
  bool isPathStatement;
};

// A line is judged from its beginning: leading blanks and tabs are passed over, but an @, ECHO or
// REM makes it no PATH statement. After SET the = must follow PATH directly, since in "SET PATH
// =C:\DOS" DOS takes the blank into the variable's name and sets another variable.
TEST(StartupEditPathStatement, OnlyLinesThatSetPathToAValue) {
  const StatementCase cases[] = {
      {"PATH C:\\DOS", true},
      {"path c:\\dos;c:\\windows", true},
      {"PATH=C:\\DOS", true},
      {"PATH;C:\\DOS", true},
      {"PATH\tC:\\DOS", true},
      {"   PATH C:\\DOS", true},
      {"\t PATH %PATH%;C:\\BIN", true},
      {"SET PATH=C:\\DOS", true},
      {"set path=%path%;c:\\util", true},
      {"SET \t PATH=C:\\DOS", true},
      // Names that only begin with PATH, or set another variable.
      {"PATHFINDER.EXE", false},
      {"PATHS C:\\X", false},
      {"SET PATHDIR=C:\\DATA", false},
      {"SETPATH=C:\\DOS", false},
      {"SET PATH =C:\\DOS", false},
      // A bare PATH shows the path; PATH; and an empty value clear it.
      {"PATH", false},
      {"PATH   ", false},
      {"PATH;", false},
      {"PATH= \t", false},
      {"SET PATH=", false},
      {"SET PATH= ", false},
      {"SET", false},
      {"@PATH C:\\DOS", false},
      {"ECHO PATH C:\\DOS", false},
      {"REM PATH C:\\DOS", false},
      {"", false},
  };
  for (const StatementCase& c : cases) EXPECT_EQ(actions::IsPathStatement(c.line), c.isPathStatement) << c.line;
}

// disabledAs has one entry for each pattern that matched: the line as it stood before that
// pattern's prefix was put on.
struct LineCase {
  const char* what;
  std::string line;
  std::string expected;
  std::vector<std::string> disabledAs;
};

EditSettings ExampleSettings() {
  EditSettings s;
  s.prefix = "REM";
  s.disable = {"MOUSE"};
  s.pathAddition = "C:\\TOOLS";
  return s;
}

// An addition needs both tests to pass. A leading tab stays in the key and fails the key test,
// though IsPathStatement passes over it; PATHFINDER.EXE does the reverse. For a disabled PATH line
// the decision rests on the line without its prefix, as a line beginning with REM is no PATH
// statement.
TEST(StartupEditLine, DisablesAndAddsAsTheRulesSay) {
  const LineCase cases[] = {
      {"the example's PATH line", "PATH C:\\DOS", "PATH C:\\DOS;C:\\TOOLS;", {}},
      {"the example's mouse line", "C:\\UTIL\\MOUSE.COM", "REM C:\\UTIL\\MOUSE.COM", {"C:\\UTIL\\MOUSE.COM"}},
      {"a line ending in ; gets no doubled ;", "PATH=C:\\DOS;", "PATH=C:\\DOS;C:\\TOOLS;", {}},
      {"SET PATH in mixed case", "Set Path=C:\\DOS", "Set Path=C:\\DOS;C:\\TOOLS;", {}},
      {"a disabled PATH statement keeps its addition", "PATH C:\\MOUSE", "REM PATH C:\\MOUSE;C:\\TOOLS;",
       {"PATH C:\\MOUSE"}},
      {"a line the key test takes but is no PATH statement", "PATHFINDER.EXE", "PATHFINDER.EXE", {}},
      {"another variable", "SET PATHDIR=C:\\DATA", "SET PATHDIR=C:\\DATA", {}},
      {"a bare PATH", "PATH", "PATH", {}},
      {"a statement the key test does not take", "\tPATH C:\\DOS", "\tPATH C:\\DOS", {}},
      {"lower case matches", "lh c:\\mouse\\mouse.com /y", "REM lh c:\\mouse\\mouse.com /y",
       {"lh c:\\mouse\\mouse.com /y"}},
      {"a plain line", "ECHO OFF", "ECHO OFF", {}},
      {"an empty line", "", "", {}},
  };
  for (const LineCase& c : cases) {
    actions::EditedLine e = actions::EditOneLine(c.line, ExampleSettings());
    EXPECT_EQ(e.text, c.expected) << c.what;
    EXPECT_EQ(e.disabledAs, c.disabledAs) << c.what;
    // The flag is read off the text, which works as long as no input line holds C:\TOOLS; itself.
    // A line that does belongs in the next test, where each row states the flag.
    EXPECT_EQ(e.pathAdded, e.text.find("C:\\TOOLS;") != std::string::npos) << c.what;
  }
}

// A directory already on the statement's PATH is not added again, so that
// a reinstall into the same place leaves PATH as it is.
TEST(StartupEditLine, ADirectoryAlreadyOnThePathIsNotAddedAgain) {
  struct Case {
    const char* what;
    const char* line;
    const char* addition;
    bool added;
  } cases[] = {
      {"the last entry", "PATH C:\\DOS;C:\\TOOLS", "C:\\TOOLS", false},
      {"the last entry, ending in ;", "PATH C:\\DOS;C:\\TOOLS;", "C:\\TOOLS", false},
      {"the first entry", "PATH=C:\\TOOLS;C:\\DOS", "C:\\TOOLS", false},
      {"the only entry after PATH;", "PATH;C:\\TOOLS", "C:\\TOOLS", false},
      {"an entry between others", "SET PATH=C:\\DOS;C:\\TOOLS;C:\\WINDOWS", "C:\\TOOLS", false},
      {"in another case", "path c:\\dos;c:\\Tools", "C:\\TOOLS", false},
      {"with a trailing backslash on the line", "PATH C:\\DOS;C:\\TOOLS\\;", "C:\\TOOLS", false},
      {"with a trailing backslash in the addition", "PATH C:\\DOS;C:\\TOOLS", "C:\\TOOLS\\", false},
      {"with blanks around the entry", "SET PATH=C:\\DOS; C:\\TOOLS ;C:\\BIN", "C:\\TOOLS", false},
      {"a disabled statement that has it", "PATH C:\\MOUSE;C:\\TOOLS", "C:\\TOOLS", false},
      // Entries that only look alike are other directories.
      {"a longer name", "PATH C:\\DOS;C:\\TOOLS2", "C:\\TOOLS", true},
      {"a subdirectory", "PATH C:\\TOOLS\\BIN", "C:\\TOOLS", true},
      {"a parent", "PATH C:\\TOOLS", "C:\\TOOLS\\BIN", true},
      {"another drive", "PATH D:\\TOOLS", "C:\\TOOLS", true},
      {"inside a variable", "PATH %PATH%;C:\\DOS", "C:\\TOOLS", true},
      {"empty entries", "PATH ;;C:\\DOS;;", "C:\\TOOLS", true},
      {"two backslashes are not one", "PATH C:\\TOOLS\\\\", "C:\\TOOLS", true},
  };
  for (const Case& c : cases) {
    EditSettings s = ExampleSettings();
    s.pathAddition = c.addition;
    const actions::EditedLine e = actions::EditOneLine(c.line, s);
    EXPECT_EQ(e.pathAdded, c.added) << c.what;
    const std::string line = c.line;
    // The joining ; is left out after a line that ends in one: PATH ;;C:\DOS;; becomes PATH
    // ;;C:\DOS;;C:\TOOLS; with no third one added. back() needs a line that is not empty.
    const std::string separator = line.back() == ';' ? "" : ";";
    // The row's name decides the expected prefix, so a row whose line holds MOUSE needs a name
    // that begins with "a disabled".
    const std::string prefix = std::string(c.what).starts_with("a disabled") ? "REM " : "";
    EXPECT_EQ(e.text, prefix + line + (c.added ? separator + c.addition + ";" : "")) << c.what;
  }
}

TEST(StartupEditLine, PatternsMatchTheKeyNotTheLine) {
  EditSettings s;
  s.prefix = "REM";
  // These are set without the folding that CollectEditSettings does, so they must be in upper case
  // here to match a key.
  s.disable = {"LOAD HIGH", "MOUSE "};
  // A pattern with an inner blank never matches; one ending in a blank
  // matches only at the end of the key.
  EXPECT_EQ(actions::EditOneLine("LOAD HIGH C:\\X.COM", s).text, "LOAD HIGH C:\\X.COM");
  EXPECT_EQ(actions::EditOneLine("C:\\MOUSE", s).text, "REM C:\\MOUSE");
  EXPECT_EQ(actions::EditOneLine("C:\\MOUSE.COM", s).text, "C:\\MOUSE.COM");
  // The three blanks are dropped from the key and one is put at its end, so the pattern matches,
  // while the text keeps its blanks.
  EXPECT_EQ(actions::EditOneLine("C:\\MOUSE   ", s).text, "REM C:\\MOUSE   ");
  // An empty pattern names no line.
  s.disable = {""};
  // A plain search finds the empty string in any text, so without an exception for it this line
  // would get the prefix.
  EXPECT_EQ(actions::EditOneLine("ECHO OFF", s).text, "ECHO OFF");
}

// The patterns work in turn on the same line, so the second log text already carries the REM that
// the first pattern put on.
TEST(StartupEditLine, TwoMatchingPatternsGiveTwoPrefixesAndTwoLogTexts) {
  EditSettings s;
  s.prefix = "REM";
  s.disable = {"MOUSE", "COM"};
  actions::EditedLine e = actions::EditOneLine("C:\\MOUSE.COM", s);
  EXPECT_EQ(e.text, "REM REM C:\\MOUSE.COM");
  EXPECT_EQ(e.disabledAs, (std::vector<std::string>{"C:\\MOUSE.COM", "REM C:\\MOUSE.COM"}));
}

// The working line holds 255 characters: 245 and the 10 of the addition just fit, 246 would make
// 256. An addition cut to fit would leave a wrong directory name on PATH.
TEST(StartupEditLine, AnAdditionThatDoesNotFitWholeIsNotMade) {
  EditSettings s;
  s.pathAddition = "C:\\TOOLS";  // ";C:\TOOLS;" is 10 characters
  const std::string head = "PATH C:\\";
  struct Case {
    size_t length;
    bool added;
  } cases[] = {{245, true}, {246, false}, {254, false}, {255, false}};
  for (const Case& c : cases) {
    std::string line = head + std::string(c.length - head.size(), 'D');
    actions::EditedLine e = actions::EditOneLine(line, s);
    EXPECT_EQ(e.pathAdded, c.added) << c.length;
    EXPECT_EQ(e.text, c.added ? line + ";C:\\TOOLS;" : line) << c.length;
    EXPECT_LE(e.text.size(), actions::kWorkLineCapacity);
  }
  // Ending in ";": one character fewer is needed.
  std::string line = head + std::string(246 - head.size() - 1, 'D') + ";";
  // The head's 8 characters, 237 letters and the ; make 246, and C:\TOOLS; adds 9, which is 255
  // again.
  EXPECT_EQ(actions::EditOneLine(line, s).text, line + "C:\\TOOLS;");
}

// Unlike an addition, a prefix is put on even where there is no room: "REM " and the line make 259
// characters, and the last 4 are lost. The log text still holds the whole line.
TEST(StartupEditLine, APrefixPushesTheEndOfALongLineOut) {
  EditSettings s;
  s.prefix = "REM";
  s.disable = {"MOUSE"};
  std::string line = "MOUSE" + std::string(250, 'x');  // 255 characters
  actions::EditedLine e = actions::EditOneLine(line, s);
  EXPECT_EQ(e.text, ("REM " + line).substr(0, 255));
  EXPECT_EQ(e.disabledAs, std::vector<std::string>{line});
}

}  // namespace
