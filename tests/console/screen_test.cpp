// Colours, display set-up, cursor and desktop painting.
#include <gtest/gtest.h>

#include "base/ascii.h"
#include "console/screen.h"
#include "engine/program_start_end.h"
#include "platform/platform.h"

using namespace base;
using namespace console;
using namespace engine;

namespace {

// Checks how colours become attribute bytes, how the display mode is chosen, how the cursor is
// hidden and how the desktop is painted, along with a few text helpers. The fixture starts a host
// and initialises the modules before each test. Tests then set fields of the shared Screen()
// state, call the function under test and read the attribute, the cursor shape or the cells in
// video memory at B800h.
class ScreenTest : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& options) {
    // An empty string means the host started. On failure the assertion leaves only this helper,
    // before the modules are initialised.
    ASSERT_EQ(platform::StartHostForTest(options), "");
    InitialiseModules();
  }
  void SetUp() override { Start({}); }
  static uint8_t CharAt(int column, int row) {
    // Each cell is a character byte followed by its attribute, 160 bytes to a row: column 80 of
    // row 25 is at 24 * 160 + 158 = 3998.
    return platform::VideoMemory(0xB800)[(row - 1) * 160 + (column - 1) * 2];
  }
  static uint8_t AttrAt(int column, int row) {
    return platform::VideoMemory(0xB800)[(row - 1) * 160 + (column - 1) * 2 + 1];
  }
};

// Equal colours give 77h, and this comes before the rule for white: 15 on 15 is 77h, while 15 on 1
// or 0 is 0Fh.
TEST_F(ScreenTest, MonochromeMappingGivesOneOfFourAttributes) {
  Screen().ColourDisplay = false;
  struct Case {
    int fg, bg;
    uint8_t attribute;
  } cases[] = {
      {15, 1, 0x0F}, {14, 1, 0x70}, {7, 0, 0x07}, {0, 7, 0x70},
      {4, 4, 0x77},  {15, 15, 0x77}, {0, 0, 0x77}, {15, 0, 0x0F},
  };
  for (const Case& c : cases) {
    SetColours(c.fg, c.bg);
    EXPECT_EQ(platform::TextAttr(), c.attribute) << c.fg << " on " << c.bg;
  }
}

TEST_F(ScreenTest, ColourModeBlinksAboveFifteenAndDropsBackgroundBitThree) {
  // Colour 20 is 4 plus the blink bit: 80h + 10h + 4 = 94h.
  SetColours(16 + 4, 1);
  EXPECT_EQ(platform::TextAttr(), 0x94);
  // Background 9 loses its bit 3 and becomes 1, which gives 17h.
  SetColours(7, 9);
  EXPECT_EQ(platform::TextAttr(), 0x17);
}

// "bw" turns colour off and selects B000h, whereas "onecolor" only turns colour off and keeps the
// segment of the video mode. Case does not matter, but the word must match whole and come first.
TEST_F(ScreenTest, DisplayModeComesFromVideoModeAndFirstParameterOnly) {
  struct Case {
    std::vector<std::string> options;
    bool colour;
    uint16_t segment;
  } cases[] = {
      {{}, true, 0xB800},
      {{"--video-mode", "7"}, false, 0xB000},
      {{"bw"}, false, 0xB000},
      {{"Bw"}, false, 0xB000},
      {{"onecolor"}, false, 0xB800},
      {{"--video-mode", "7", "ONECOLOR"}, false, 0xB000},
      {{"x", "BW"}, true, 0xB800},
      {{"BW2"}, true, 0xB800},
      {{"/BW"}, true, 0xB800},
  };
  for (const Case& c : cases) {
    Start(c.options);
    SetUpDisplay();
    EXPECT_EQ(Screen().ColourDisplay, c.colour) << (c.options.empty() ? "" : c.options.back());
    EXPECT_EQ(Screen().VideoSegment, c.segment) << (c.options.empty() ? "" : c.options.back());
  }
}

TEST_F(ScreenTest, CursorVisibilityIsBitFiveOfTheStartLineOnly) {
  platform::BiosSetCursorShape(0x06, 0x07);
  HideCursor();
  uint8_t start = 0, end = 0;
  platform::BiosGetCursorShape(start, end);
  EXPECT_EQ(start, 0x26);
  EXPECT_EQ(end, 0x07);
  ShowCursor();
  platform::BiosGetCursorShape(start, end);
  EXPECT_EQ(start, 0x06);
}

TEST_F(ScreenTest, TextHelpers) {
  EXPECT_EQ(UpperCase("c:\\my app\x81z"), "C:\\MY APP\x81Z");
  // A text wider than the field gives a negative offset, (75 - 77) / 2 = -1; it is not raised to
  // 0.
  EXPECT_EQ(CentreOffset(75, std::string(77, 'x')), -1);
  EXPECT_EQ(CentreOffset(75, "abc"), 36);
  EXPECT_EQ(CentreOffset(11, "abc"), 4);
  EXPECT_EQ(BlankLine.size(), 80u);
  EXPECT_EQ(BlockLine.size(), 76u);
  EXPECT_EQ(static_cast<uint8_t>(BlockLine[75]), 0xDB);
}

TEST_F(ScreenTest, DesktopPaintsRowTwentyFiveOnceWithoutScrolling) {
  platform::GotoXY(1, 1);
  Screen().DesktopLine = std::string(80, '\xB0');
  // A first character unlike the rest shows where each row starts and what lands in the last cell.
  Screen().DesktopLine[0] = '#';
  Screen().DesktopFg = 7;
  Screen().DesktopBg = 1;
  PaintDesktop();
  // The first painting covers row 25 and sets this flag, which makes the second painting below
  // leave that row alone.
  EXPECT_TRUE(Screen().StatusRowInUse);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(CharAt(1, row), '#') << row;
    EXPECT_EQ(AttrAt(40, row), 0x17) << row;
  }
  EXPECT_EQ(CharAt(80, 25), '#');  // the first character, not the 80th
  EXPECT_EQ(AttrAt(80, 25), 0x17);
  // Row 25 is now left alone, and a title row keeps row 1.
  platform::GotoXY(1, 25);
  platform::WriteText("status");
  platform::GotoXY(1, 1);
  platform::WriteText("title");
  Screen().TitleRowInUse = true;
  PaintDesktop();
  EXPECT_EQ(CharAt(1, 25), 's');
  EXPECT_EQ(CharAt(1, 1), 't');
  EXPECT_EQ(CharAt(1, 2), '#');
}

TEST_F(ScreenTest, ShortDesktopLinePaintsOnlyItsOwnCells) {
  platform::ClearScreen();
  Screen().DesktopLine = "ab";
  Screen().DesktopFg = 15;
  Screen().DesktopBg = 4;
  PaintDesktop();
  EXPECT_EQ(CharAt(2, 10), 'b');
  EXPECT_EQ(AttrAt(2, 10), 0x4F);
  EXPECT_EQ(AttrAt(3, 10), 0x07);
  // The last cell of the screen gets the line's first character even when the line is only two
  // characters long.
  EXPECT_EQ(CharAt(80, 25), 'a');
}

}  // namespace
