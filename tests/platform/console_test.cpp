// The console over screen memory: writing, wrapping and scrolling, control
// bytes, cursor moves, BIOS cell writes and clearing.
#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/platform.h"

namespace {

// Drives the console through platform calls, then reads back the bytes left in screen memory and
// the cursor kept in Console(). SetUp starts the host for each ConsoleTest, and a failed start
// keeps the test body from running. GotoXY, CharAt and AttrAt count columns and rows from 1,
// BiosSetCursorPosition from 0. The last test leaves the screen alone and compares what two ways
// of reading make of the same scripted keys.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(platform::StartHostForTest({}), ""); }
  // A cell is a character byte and an attribute byte, so a row takes 160 bytes: column 80 of row
  // 25 lies at 24 * 160 + 158 = 3998.
  static uint8_t CharAt(int column, int row) {
    return platform::VideoMemory(0xB800)[(row - 1) * 160 + (column - 1) * 2];
  }
  static uint8_t AttrAt(int column, int row) {
    // This goes through another segment than CharAt, so the attribute checks need both segments to
    // show the same cells.
    return platform::VideoMemory(0xB000)[(row - 1) * 160 + (column - 1) * 2 + 1];
  }
};

TEST_F(ConsoleTest, WritingWrapsAtColumn80AndScrollsOnlyFromTheLastCell) {
  platform::GotoXY(1, 1);
  platform::WriteText("top");
  platform::GotoXY(1, 24);
  platform::WriteText(std::string(80, 'x'));
  EXPECT_EQ(platform::Console().cursorX, 1);
  EXPECT_EQ(platform::Console().cursorY, 25);
  EXPECT_EQ(CharAt(1, 1), 't');  // nothing scrolled yet
  platform::SetTextAttr(0x1E);
  // 79 characters reach column 79 of the last row and leave the cursor on column 80, one short of
  // the scroll.
  platform::WriteText(std::string(79, 'y'));
  EXPECT_EQ(CharAt(1, 1), 't');
  platform::WriteChar('z');  // into column 80 of row 25
  EXPECT_EQ(CharAt(1, 1), ' ');
  // The x row moved up from 24 to 23, and the row that 'z' completed is now row 24.
  EXPECT_EQ(CharAt(1, 23), 'x');
  EXPECT_EQ(CharAt(80, 24), 'z');
  EXPECT_EQ(CharAt(1, 25), ' ');
  EXPECT_EQ(AttrAt(1, 25), 0x1E);  // the new row takes the current attribute
  EXPECT_EQ(platform::Console().cursorX, 1);
  EXPECT_EQ(platform::Console().cursorY, 25);
}

TEST_F(ConsoleTest, ControlBytesAreGlyphsAndOnlyWriteLineStartsANewLine) {
  platform::GotoXY(75, 25);
  platform::WriteText("\a\b\n\r");
  EXPECT_EQ(CharAt(75, 25), 0x07);
  EXPECT_EQ(CharAt(78, 25), 0x0D);
  // Four bytes from column 75 fill columns 75 to 78; the bell byte sounded no tone.
  EXPECT_EQ(platform::Console().cursorX, 79);
  EXPECT_EQ(platform::Console().cursorY, 25);
  EXPECT_EQ(platform::Console().toneCount, 0u);
  platform::GotoXY(1, 3);
  platform::WriteText("ab");
  platform::WriteLine("c");
  EXPECT_EQ(platform::Console().cursorX, 1);
  EXPECT_EQ(platform::Console().cursorY, 4);
}

TEST_F(ConsoleTest, MovesOutsideTheScreenAreIgnored) {
  platform::GotoXY(5, 6);
  // Each pair has one coordinate out of range, so a check missing on either side would move the
  // cursor.
  for (auto [column, row] : {std::pair{81, 1}, {1, 26}, {0, 5}, {5, 0}}) {
    platform::GotoXY(column, row);
    EXPECT_EQ(platform::Console().cursorX, 5);
    EXPECT_EQ(platform::Console().cursorY, 6);
  }
}

TEST_F(ConsoleTest, BiosWriteCellNeitherMovesTheCursorNorScrolls) {
  platform::GotoXY(1, 1);
  platform::WriteText("keep");
  platform::BiosSetCursorPosition(0, 24, 79);
  // An ordinary write to this cell would scroll "keep" off row 1.
  platform::BiosWriteCell(0, 'Q', 0x4F, 1);
  EXPECT_EQ(CharAt(80, 25), 'Q');
  EXPECT_EQ(AttrAt(80, 25), 0x4F);
  EXPECT_EQ(CharAt(1, 1), 'k');
  EXPECT_EQ(platform::Console().cursorX, 80);
  EXPECT_EQ(platform::Console().cursorY, 25);
  uint8_t ch = 0, attr = 0;
  platform::BiosReadCell(0, ch, attr);
  EXPECT_EQ(ch, 'Q');
  EXPECT_EQ(attr, 0x4F);
}

TEST_F(ConsoleTest, ClearScreenBlanksInTheCurrentAttributeAndHomesTheCursor) {
  platform::SetTextAttr(0x17);
  platform::GotoXY(40, 12);
  platform::ClearScreen();
  EXPECT_EQ(platform::Console().cursorX, 1);
  EXPECT_EQ(platform::Console().cursorY, 1);
  EXPECT_EQ(CharAt(80, 25), ' ');
  EXPECT_EQ(AttrAt(80, 25), 0x17);
}

}  // namespace

namespace {

struct ClearCase {
  const char* what;
  bool lineInput;
  std::vector<int> bytes;  // what the reads give for the keys "<Clear>A<Clear><Enter>"
};

const ClearCase kClearReads[] = {
    {"any other read passes Clear over", false, {'A', 13}},
    {"a line input reads it as 0 and FFh", true, {0, platform::kScanClear, 'A', 0, platform::kScanClear, 13}},
};

TEST(ConsoleKeys, ClearComesOnlyToALineInput) {
  for (const ClearCase& c : kClearReads) {
    // The host starts again for each case, so the key script is read from its beginning.
    ASSERT_EQ(platform::StartHostForTest({"--keys", "<Clear>A<Clear><Enter>"}), "");
    std::vector<int> read;
    // Reads just as many bytes as the case expects, never asking for a key past the script.
    for (size_t i = 0; i < c.bytes.size(); ++i)
      read.push_back(c.lineInput ? platform::ReadLineKey() : platform::ReadKey());
    EXPECT_EQ(read, c.bytes) << c.what;
  }
}

}  // namespace
