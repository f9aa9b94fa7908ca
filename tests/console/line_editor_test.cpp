// The line editor: keys, modes, the field on the screen, the cursor.
#include <algorithm>

#include "console/line_editor.h"
#include "console/screen.h"
#include "platform/host.h"
#include "tests/support/screens_fixture.h"

using namespace base;
using namespace console;

namespace {

using namespace screens_testing;

// Feeds scripted keys to the line editor and checks the text it leaves, its return value, the
// screen cells and the cursor. Each table row becomes one run: the keys are queued, the shared
// block from LineEditor() is filled in, EditLine() is called, and the results are read back from
// that block and the platform console. EditLine() takes no arguments, so the block has to be set
// before the call. Two further tests cover the cells around the field and the cursor while the
// editor still waits for a key.
struct EditorCase {
  const char* what;
  std::string initial;
  int width;
  std::string keys;  // --keys notation, ending in <Enter> or <Esc>
  // Compared whole, so the padding counts and so does text beyond the field: "abc" in 30 cells
  // ends with 27 blanks, and "ABCDEFGH" in 4 cells can keep all eight characters.
  std::string text;  // EditText afterwards
  int position;      // 1-based position of the cursor in the field afterwards
  // What EditLine() returns: 13 after Enter, and 27 in the rows that end in <Esc>.
  uint8_t result = 13;
};

// The last cell is the subtle case. With "ABC" in 3 cells, two Rights put the cursor on C;
// inserting x gives "ABx" and the cursor cannot move on, so y goes in before x and pushes it out,
// leaving "ABy".
const EditorCase kCases[] = {
    {"short text padded to the field", "abc", 30, "<Enter>", "abc" + std::string(27, ' '), 1},
    {"overwrite", "XYZ", 5, "AB<Enter>", "ABZ  ", 3},
    {"insert before the cursor", "XYZ", 5, "<Ins>A<Enter>", "AXYZ ", 2},
    {"insert into a full field loses the last", "ABCDE", 5, "<Ins>A<Enter>", "AABCD", 2},
    {"Ins twice is overwrite again", "XYZ", 5, "<Ins><Ins>A<Enter>", "AYZ  ", 2},
    {"Backspace at the first cell", "XYZ", 5, "<BS><Enter>", "XYZ  ", 1},
    {"Backspace deletes left of the cursor", "XYZ", 5, "<Right><Right><BS><Enter>", "XZ   ", 2},
    {"Del at the first cell", "XYZ", 5, "<Del><Enter>", "YZ   ", 1},
    {"Del in the middle", "XYZ", 5, "<Right><Del><Del><Enter>", "X    ", 2},
    {"typing on the last cell stays there", "", 5, "<Right><Right><Right><Right>123<Enter>", "    3", 5},
    {"Right stops at the last cell", "XYZ", 3, "<Right><Right><Right><Right>Q<Enter>", "XYQ", 3},
    {"Left stops at the first cell", "XYZ", 5, "<Left><Left>A<Enter>", "AYZ  ", 2},
    {"Home", "XYZ", 5, "<Right><Right><Home>Q<Enter>", "QYZ  ", 2},
    {"insert on the last cell goes before the one just typed", "ABC", 3, "<Right><Right><Ins>xy<Enter>", "ABy",
     3},
    {"keys that change nothing", "XYZ", 5,
     "<Tab><Up><Down><End><PgUp><F1><F10><0x7F><0x80><0xE1><0xFF><0x1F><Enter>", "XYZ  ", 1},
    {"the scan codes of Left and Right are typed letters", "XYZ", 5, "KM<Enter>", "KMZ  ", 3},
    {"blank and tilde are accepted", "XYZ", 5, " ~<Enter>", " ~Z  ", 3},
    {"text beyond the field is pulled in by Del", "ABCDEFGH", 4, "<Del><Enter>", "BCDEFGH ", 1},
    {"text beyond the field survives overwriting", "ABCDEFGH", 4, "xy<Enter>", "xyCDEFGH", 3},
    {"text beyond the field is lost at the first insertion", "ABCDEFGH", 4, "<Ins>x<Enter>", "xABC", 2},
    {"ESC returns the edited text", "XYZ", 5, "A<Esc>", "AYZ  ", 2, 27},
    {"ESC at once", "", 2, "<Esc>", "  ", 1, 27},
    {"full width", "", 80, "<Enter>", std::string(80, ' '), 1},
    // Widths the editor takes within 1..80.
    {"a width of 0 is one cell", "", 0, "ab<Enter>", "b", 1},
    {"a width above 80 is 80", "", 100, "<Enter>", std::string(80, ' '), 1},
    // <Clear>: the field emptied and the cursor on its first cell, so that
    // what follows replaces the offered text in either mode.
    {"Clear then typing replaces the offered text", "C:\\HARBOUR", 12, "<Clear>D:\\X<Enter>",
     "D:\\X" + std::string(8, ' '), 5},
    {"Clear from the middle of the field", "ABCDEF", 6, "<Right><Right><Right><Clear>q<Enter>", "q     ", 2},
    {"Clear in insert mode", "ABCDEF", 6, "<Ins><Clear>xy<Enter>", "xy    ", 3},
    {"Clear empties text beyond the field too", "ABCDEFGH", 4, "<Clear><Enter>", "    ", 1},
    {"Clear and nothing typed", "XYZ", 5, "<Clear><Enter>", "     ", 1},
    {"Clear then ESC", "XYZ", 5, "<Clear><Esc>", "     ", 1, 27},
    {"the scan code FFh after a 0 is Clear too", "XYZ", 5, "<0x00><0xFF>A<Enter>", "A    ", 2},
};

class LineEditorTest : public InProcess {};

TEST_F(LineEditorTest, KeyTable) {
  for (const EditorCase& c : kCases) {
    StartWithKeys(c.keys);
    // The reference is kept across the call because the editor writes its result into the same
    // block.
    LineEditorBlock& e = LineEditor();
    e.EditX = 10;
    e.EditY = 5;
    e.EditWidth = static_cast<int8_t>(c.width);
    e.EditFg = 14;
    e.EditBg = 1;
    e.EditText = c.initial;
    EXPECT_EQ(EditLine(), c.result) << c.what;
    EXPECT_EQ(e.EditText.str(), c.text) << c.what;
    // The field starts at column 10, so position 1 is column 10 and position 3 is column 12.
    EXPECT_EQ(platform::Console().cursorX, 10 + c.position - 1) << c.what;
    EXPECT_EQ(platform::Console().cursorY, 5) << c.what;
    // The field always shows the first cells of the text, in its colours.
    int shown = std::clamp(c.width, 1, 80);
    // From column 10 only 71 cells remain on the row, so a field of 80 is compared over its first
    // 71 characters.
    shown = std::min(shown, 80 - 10 + 1);
    EXPECT_EQ(TextAt(10, 5, shown), c.text.substr(0, static_cast<size_t>(shown))) << c.what;
    // Background 1 in the high half of the byte and foreground 14 in the low half give 1Eh.
    for (int column = 10; column < 10 + shown; ++column) EXPECT_EQ(AttrAt(column, 5), 0x1E) << c.what;
    uint8_t start = 0, end = 0;
    platform::BiosGetCursorShape(start, end);
    // Bit 5 of the start line is what hides the cursor.
    EXPECT_TRUE(start & 0x20) << c.what << ": the cursor is hidden again";
    EXPECT_EQ(platform::TextAttr(), 0x1E) << c.what;  // left at the field colours
  }
}

TEST_F(LineEditorTest, TheFieldStartsAtItsColumnAndLeavesTheRestOfTheRow) {
  StartWithKeys("<Enter>");
  FillDistinct();
  Cells before = Snapshot();
  LineEditorBlock& e = LineEditor();
  e.EditX = 20;
  e.EditY = 12;
  e.EditWidth = 6;
  e.EditText = "AB";
  EditLine();
  EXPECT_EQ(TextAt(20, 12, 6), "AB    ");
  Cells after = Snapshot();
  for (int i = 0; i < platform::kScreenBytes; ++i) {
    // Two bytes make a cell and 160 make a row: byte 1798 is column 20 of row 12, the first cell
    // of the field.
    int column = i / 2 % 80 + 1, row = i / 160 + 1;
    if (row == 12 && column >= 20 && column <= 25) continue;
    ASSERT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << column << "," << row;
  }
}

// While the editor waits the cursor is visible on the cell being edited;
// the run ends there because the fed keys are used up.
TEST(LineEditorDeathTest, TheCursorIsShownWhileTheEditorRuns) {
  std::string dumpPath = testing_support::MakeScratchDir("editor") + "/dump";
  // The editor runs in a child process, so its screen comes back only through the dump file. Exit
  // code 99 marks a host that did not start, which keeps it apart from the expected 3.
  EXPECT_EXIT(
      {
        if (!platform::StartHostForTest({"--dump", dumpPath, "--keys", "AB"}).empty()) std::_Exit(99);
        InitialiseModules();
        HideCursor();
        LineEditor().EditX = 30;
        LineEditor().EditY = 7;
        EditLine();
      },
      ::testing::ExitedWithCode(3), "");
  testing_support::Dump dump;
  ASSERT_TRUE(testing_support::ParseDump(ReadWhole(dumpPath), dump));
  EXPECT_TRUE(dump.cursorShown);
  // The field starts at column 30 and two letters were typed, so the cursor waits on column 32.
  EXPECT_EQ(dump.cursorColumn, 32);
  EXPECT_EQ(dump.cursorRow, 7);
  EXPECT_EQ(dump.Text(30, 7, 5), "AB   ");
}

}  // namespace
