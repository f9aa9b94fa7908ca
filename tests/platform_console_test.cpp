// The console over screen memory, the key notation, and the host options.
#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/platform.h"
#include "tests/support/run_install.h"

namespace {

// Drives the console calls on a host started anew for each test and reads the result straight from
// screen memory, so wrapping, scrolling and colours are checked in the bytes themselves. The tests
// after the fixture stand apart from it: key notation and some options are parsed in this process,
// other options are tried by running the program, and the heap is filled up to its limit.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(platform::StartHostForTest({}), ""); }
  // Columns and rows count from 1 and a row takes 160 bytes: column 80 of row 25 is at 24 * 160 +
  // 158 = 3998.
  static uint8_t CharAt(int column, int row) {
    return platform::VideoMemory(0xB800)[(row - 1) * 160 + (column - 1) * 2];
  }
  // Reads through segment 0xB000 where CharAt uses 0xB800, so the tests also need both to show the
  // same cells.
  static uint8_t AttrAt(int column, int row) {
    return platform::VideoMemory(0xB000)[(row - 1) * 160 + (column - 1) * 2 + 1];
  }
};

TEST_F(ConsoleTest, WritingWrapsAtColumn80AndScrollsOnlyFromTheLastCell) {
  platform::GotoXY(1, 1);
  platform::WriteText("top");
  platform::GotoXY(1, 24);
  platform::WriteText(std::string(80, 'x'));
  EXPECT_EQ(platform::WhereX(), 1);
  EXPECT_EQ(platform::WhereY(), 25);
  EXPECT_EQ(CharAt(1, 1), 't');  // nothing scrolled yet
  platform::SetTextAttr(0x1E);
  // 79 characters leave the cursor on column 80, one short of the cell that scrolls.
  platform::WriteText(std::string(79, 'y'));
  EXPECT_EQ(CharAt(1, 1), 't');
  // Filling the last cell moves all rows up by one: "top" is lost, the x row goes from 24 to 23
  // and the y row, with this z, to 24.
  platform::WriteChar('z');  // into column 80 of row 25
  EXPECT_EQ(CharAt(1, 1), ' ');
  EXPECT_EQ(CharAt(1, 23), 'x');
  EXPECT_EQ(CharAt(80, 24), 'z');
  EXPECT_EQ(CharAt(1, 25), ' ');
  EXPECT_EQ(AttrAt(1, 25), 0x1E);  // the new row takes the current attribute
  EXPECT_EQ(platform::WhereX(), 1);
  EXPECT_EQ(platform::WhereY(), 25);
}

TEST_F(ConsoleTest, ControlBytesAreGlyphsAndOnlyWriteLineStartsANewLine) {
  platform::GotoXY(75, 25);
  // Four bytes take four cells, 75 to 78, and leave the cursor at 79. The line feed does not
  // change the row, and the bell sounds no tone.
  platform::WriteText("\a\b\n\r");
  EXPECT_EQ(CharAt(75, 25), 0x07);
  EXPECT_EQ(CharAt(78, 25), 0x0D);
  EXPECT_EQ(platform::WhereX(), 79);
  EXPECT_EQ(platform::WhereY(), 25);
  EXPECT_EQ(platform::Console().toneCount, 0u);
  platform::GotoXY(1, 3);
  platform::WriteText("ab");
  platform::WriteLine("c");
  EXPECT_EQ(platform::WhereX(), 1);
  EXPECT_EQ(platform::WhereY(), 4);
}

TEST_F(ConsoleTest, MovesOutsideTheScreenAreIgnored) {
  platform::GotoXY(5, 6);
  // The four pairs break one bound each: column too high, row too high, column 0, row 0.
  for (auto [column, row] : {std::pair{81, 1}, {1, 26}, {0, 5}, {5, 0}}) {
    platform::GotoXY(column, row);
    EXPECT_EQ(platform::WhereX(), 5);
    EXPECT_EQ(platform::WhereY(), 6);
  }
}

TEST_F(ConsoleTest, BiosWriteCellNeitherMovesTheCursorNorScrolls) {
  platform::GotoXY(1, 1);
  platform::WriteText("keep");
  // The BIOS calls count from 0 and take the row before the column, so 24, 79 is column 80 of row
  // 25. A character sent there with WriteChar would scroll.
  platform::BiosSetCursorPosition(0, 24, 79);
  platform::BiosWriteCell(0, 'Q', 0x4F, 1);
  EXPECT_EQ(CharAt(80, 25), 'Q');
  EXPECT_EQ(AttrAt(80, 25), 0x4F);
  EXPECT_EQ(CharAt(1, 1), 'k');
  EXPECT_EQ(platform::WhereX(), 80);
  EXPECT_EQ(platform::WhereY(), 25);
  // Starting from 0 makes a read that stores nothing fail the checks.
  uint8_t ch = 0, attr = 0;
  platform::BiosReadCell(0, ch, attr);
  EXPECT_EQ(ch, 'Q');
  EXPECT_EQ(attr, 0x4F);
}

TEST_F(ConsoleTest, ClearScreenBlanksInTheCurrentAttributeAndHomesTheCursor) {
  platform::SetTextAttr(0x17);
  platform::GotoXY(40, 12);
  platform::ClearScreen();
  EXPECT_EQ(platform::WhereX(), 1);
  EXPECT_EQ(platform::WhereY(), 1);
  EXPECT_EQ(CharAt(80, 25), ' ');
  EXPECT_EQ(AttrAt(80, 25), 0x17);
}

TEST(KeyNotation, NamesAndCharactersGiveTheDosCodes) {
  struct Case {
    const char* text;
    // Keys without a character give two values, 0 and then the scan code, so <Up> is 0, 72. Names
    // and the hex form ignore case.
    std::vector<int> keys;
  } cases[] = {
      {"aZ9 ", {'a', 'Z', '9', ' '}},
      {"<Enter><esc><TAB><bs>", {13, 27, 9, 8}},
      {"<Up><Down><Left><Right>", {0, 72, 0, 80, 0, 75, 0, 77}},
      {"<Home><End><Ins><Del><PgUp><PgDn>", {0, 71, 0, 79, 0, 82, 0, 83, 0, 73, 0, 81}},
      {"<F1><F4><F10><F11><F12>", {0, 59, 0, 62, 0, 68, 0, 133, 0, 134}},
      {"<lt><0x7f><0XfE>", {'<', 0x7F, 0xFE}},
      {"<C-c>", {platform::kFedCtrlC}},
      {"\xC3\xBC", {0x81}},  // ü is 81h in code page 437
  };
  for (const Case& c : cases) {
    std::deque<int> keys;
    EXPECT_EQ(platform::ParseKeyNotation(c.text, keys), "") << c.text;
    EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), c.keys) << c.text;
  }
  // In order: no closing bracket, an unknown name, one hex digit where two are needed, and the
  // euro sign, which code page 437 lacks.
  for (const char* bad : {"<Enter", "<F13>", "<0x1>", "\xE2\x82\xAC"}) {
    std::deque<int> keys;
    EXPECT_NE(platform::ParseKeyNotation(bad, keys), "") << bad;
  }
}

TEST(HostOptions, WrongOptionsGiveStatusTwoAndOneLineWithoutRunning) {
  std::string missing = testing_support::MakeScratchDir("opts") + "/not-there";
  // The label has 12 characters, one more than a DOS label may have. /dev/zero never ends, so the
  // program must refuse it without trying to read it whole.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--keys"},
      {"--keys", "<Nope>"},
      {"--drive", "1=/tmp"},
      {"--drive", "C=" + missing},
      {"--dos-version", "six"},
      {"--video-mode", "300"},
      {"--device", "LPT9=/tmp/x"},
      {"--max-steps", "-1"},
      {"--headless=yes"},
      {"--image", missing},
      {"--label", "C=TWELVECHARS!"},
      {"--image", "/tmp"},
      {"--keys-file", "/tmp"},
      {"--image", "/dev/zero"},
      {"--keys-file", "/dev/zero"},
  };
  for (const auto& args : cases) {
    testing_support::RunResult r = testing_support::RunProgram(INSTALL_BINARY, args);
    EXPECT_EQ(r.exitStatus, 2) << args[0];
    // One newline means one complete message line; the empty stdout below shows that no screen or
    // help text was printed.
    EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
    EXPECT_EQ(r.stdoutText, "");
  }
  testing_support::RunResult r = testing_support::RunProgram(INSTALL_BINARY, {"--drive", "C=" + missing});
  EXPECT_NE(r.stderrText.find(missing), std::string::npos) << "the message names the directory";
}

TEST(HostOptions, HelpAndVersionPrintAndEndWithZero) {
  for (const char* option : {"--help", "--version"}) {
    testing_support::RunResult r = testing_support::RunProgram(INSTALL_BINARY, {option});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.stdoutText.find("INSTALL"), std::string::npos);
  }
}

TEST(HostOptions, DosParametersStartAtTheFirstNonOptionOrAfterDoubleDash) {
  platform::HostOptions options;
  std::string action;
  // "bw" is the first word that is not an option, so "--keys" after it is passed on instead of
  // being parsed.
  EXPECT_EQ(platform::ParseHostOptions({"--headless", "bw", "--keys", "x"}, options, action), "");
  EXPECT_EQ(options.dosParams, (std::vector<std::string>{"bw", "--keys", "x"}));
  platform::HostOptions other;
  // The double dash itself is dropped, and "--help" behind it is a plain parameter, so `action`
  // stays empty.
  EXPECT_EQ(platform::ParseHostOptions({"--dos-version=3.30", "--", "--help"}, other, action), "");
  EXPECT_EQ(action, "");
  EXPECT_EQ(other.dosMajor, 3);
  EXPECT_EQ(other.dosMinor, 30);
  EXPECT_EQ(other.dosParams, (std::vector<std::string>{"--help"}));
}

}  // namespace

namespace {

TEST(ProgramHeap, BlocksComeFromA260000ByteCapAndExhaustionIsError203) {
  ASSERT_EQ(platform::StartHostForTest({}), "");
  uint32_t before = platform::HeapUsedBytes();
  void* a = platform::HeapGetMem(90205);
  void* b = platform::HeapGetMem(4000);
  EXPECT_EQ(platform::HeapUsedBytes(), before + 94205);
  // Freeing takes the size again, and it must be the size asked for, or the count of used bytes
  // would not return to `before`.
  platform::HeapFreeMem(a, 90205);
  platform::HeapFreeMem(b, 4000);
  EXPECT_EQ(platform::HeapUsedBytes(), before);
  // The block runs in a child process, so the exit does not end the test run. 200000 + 60001 is
  // one byte over the cap, even with nothing else in use.
  EXPECT_EXIT(
      {
        platform::HeapGetMem(200000);
        platform::HeapGetMem(60001);
      },
      ::testing::ExitedWithCode(203), "Runtime error 203");
}

}  // namespace
