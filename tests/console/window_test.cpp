// Windows: the covered rectangle, body, frame, captions and shadow, and the
// saved cells that make windows stack.
#include <random>

#include "console/messages.h"
#include "console/screen.h"
#include "console/window.h"
#include "tests/support/screens_fixture.h"

using namespace base;
using namespace console;

namespace {

using namespace screens_testing;

class WindowTest : public InProcess {
 protected:
  static WindowRecord Window(int x, int y, int width, int height, bool framed, bool shadow) {
    WindowRecord w;
    InitWindow(w);
    w.X = static_cast<int8_t>(x);
    w.Y = static_cast<int8_t>(y);
    w.Width = static_cast<int8_t>(width);
    w.Height = static_cast<int8_t>(height);
    w.Framed = framed;
    w.Shadow = shadow;
    return w;
  }
};

TEST_F(WindowTest, InitWindowLeavesTheSavedRegionAlone) {
  WindowRecord w;
  w.X = 1;
  uint8_t marker = 0;
  w.SavedRegion = &marker;
  w.SavedBytes = 1;
  InitWindow(w);
  EXPECT_EQ(w.X, 22);
  EXPECT_EQ(w.SavedRegion, &marker);
  EXPECT_EQ(w.SavedBytes, 1u);
  w.SavedRegion = nullptr;
}

// Cells saved for one rectangle never go back into another: a record whose
// size changed while open only gives its cells back to the heap.
TEST_F(WindowTest, AWindowResizedWhileOpenClosesWithoutWritingTheScreen) {
  FillDistinct();
  uint32_t heapBefore = platform::HeapUsedBytes();
  WindowRecord w = Window(10, 5, 20, 6, true, true);
  OpenWindow(w);
  Cells opened = Snapshot();
  w.Width = 60;
  w.Height = 15;
  CloseWindow(w);
  EXPECT_EQ(FirstDifference(opened, Snapshot()), "");
  EXPECT_EQ(platform::HeapUsedBytes(), heapBefore);
  EXPECT_EQ(w.SavedRegion, nullptr);
}

TEST_F(WindowTest, DefaultWindowCoversBodyAndShadowInTheDesktopPattern) {
  Screen().DesktopLine = std::string("\xB0\xB1") + std::string(78, '\xB2');
  FillDistinct();
  Cells before = Snapshot();
  uint32_t heapBefore = platform::HeapUsedBytes();
  WindowRecord w;
  InitWindow(w);
  OpenWindow(w);
  EXPECT_EQ(w.SavedBytes, 41u * 11u * 2u);
  EXPECT_EQ(platform::HeapUsedBytes() - heapBefore, 41u * 11u * 2u);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      bool body = column >= 22 && column <= 61 && row >= 5 && row <= 14;
      bool bottomBand = row == 15 && column >= 23 && column <= 62;
      bool rightBand = column == 62 && row >= 6 && row <= 15;
      size_t at = static_cast<size_t>((row - 1) * 160 + (column - 1) * 2);
      if (body) {
        ASSERT_EQ(CharAt(column, row), 0xDB) << column << "," << row;
        ASSERT_EQ(AttrAt(column, row), 0x7F) << column << "," << row;  // white blocks
      } else if (rightBand) {
        // Always the pattern's first character, the corner cell included.
        ASSERT_EQ(CharAt(column, row), 0xB0) << row;
        ASSERT_EQ(AttrAt(column, row), 0x08);  // dark grey on black
      } else if (bottomBand) {
        // The pattern from its first character on, one per column.
        ASSERT_EQ(CharAt(column, row), static_cast<uint8_t>(Screen().DesktopLine[static_cast<size_t>(column - 23)]));
        ASSERT_EQ(AttrAt(column, row), 0x08);
      } else {
        ASSERT_EQ(Screen0()[at], before[at]) << column << "," << row;
        ASSERT_EQ(Screen0()[at + 1], before[at + 1]) << column << "," << row;
      }
    }
  }
  CloseWindow(w);
  EXPECT_EQ(FirstDifference(before, Snapshot()), "");
  EXPECT_EQ(w.SavedRegion, nullptr);
  EXPECT_EQ(platform::HeapUsedBytes(), heapBefore);
  CloseWindow(w);  // a second close does nothing
  EXPECT_EQ(FirstDifference(before, Snapshot()), "");
}

TEST_F(WindowTest, FramedWindowHasBlankFrameRowsHalfBlockSidesAndCaptions) {
  FillDistinct();
  Cells before = Snapshot();
  WindowRecord w = Window(3, 18, 75, 5, true, false);
  w.Colour = 7;
  w.FrameColour = 4;
  w.Title = "Top";
  w.Footer = "Bottom";
  OpenWindow(w);
  EXPECT_EQ(w.SavedBytes, 77u * 7u * 2u);
  EXPECT_EQ(TextAt(2, 17, 5), "Top  ");
  EXPECT_EQ(TextAt(2, 23, 8), "Bottom  ");
  EXPECT_EQ(TextAt(70, 17, 9), std::string(9, ' '));
  for (int column = 2; column <= 78; ++column) {
    EXPECT_EQ(AttrAt(column, 17), 0x4F) << column;  // white on red
    EXPECT_EQ(AttrAt(column, 23), 0x4F) << column;
  }
  for (int row = 18; row <= 22; ++row) {
    EXPECT_EQ(CharAt(2, row), 0xDD);
    EXPECT_EQ(CharAt(78, row), 0xDE);
    EXPECT_EQ(AttrAt(2, row), 0x74);  // red outer half on light grey
    EXPECT_EQ(AttrAt(78, row), 0x74);
    EXPECT_EQ(CharAt(3, row), 0xDB);
    EXPECT_EQ(AttrAt(77, row), 0x77);
  }
  // Nothing outside columns 2..78 of rows 17..23 changed.
  Cells now = Snapshot();
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (row < 17 || row > 23 || column < 2 || column > 78) {
        size_t at = static_cast<size_t>((row - 1) * 160 + (column - 1) * 2);
        ASSERT_EQ(now[at], before[at]) << column << "," << row;
        ASSERT_EQ(now[at + 1], before[at + 1]) << column << "," << row;
      }
  // The current attribute is left at white on the frame colour.
  EXPECT_EQ(platform::TextAttr(), 0x4F);
  CloseWindow(w);
  EXPECT_EQ(FirstDifference(before, Snapshot()), "");
}

TEST_F(WindowTest, ABodyWiderThanTheBlockLineFillsOnlySeventySixCells) {
  FillDistinct();
  Cells before = Snapshot();
  WindowRecord w = Window(1, 3, 80, 2, false, false);
  w.Colour = 1;
  OpenWindow(w);
  EXPECT_EQ(CharAt(76, 3), 0xDB);
  EXPECT_EQ(AttrAt(76, 4), 0x11);
  for (int column = 77; column <= 80; ++column) {
    EXPECT_EQ(CharAt(column, 3), before[static_cast<size_t>(2 * 160 + (column - 1) * 2)]);
    EXPECT_EQ(CharAt(column, 4), before[static_cast<size_t>(3 * 160 + (column - 1) * 2)]);
  }
  EXPECT_EQ(platform::TextAttr(), 0x11);  // unframed, no shadow: the body colour
  CloseWindow(w);
  EXPECT_EQ(FirstDifference(before, Snapshot()), "");
}

// Windows reaching past an edge keep to the screen: nothing scrolls, nothing
// wraps onto another row, and every covered cell on the screen comes back.
TEST_F(WindowTest, WindowsPastTheEdgesAreClippedToTheScreen) {
  struct Case {
    int x, y, width, height;
    bool framed, shadow;
  } cases[] = {
      {60, 20, 30, 10, true, true},   // past the right and the bottom edge
      {1, 1, 79, 24, false, true},    // shadow ends in the last cell of row 25
      {1, 1, 78, 23, true, true},     // frame at column 0 and row 0, shadow in the last cell
      {100, 30, 20, 5, true, true},   // wholly off the screen
      {0, 0, 127, 127, true, true},   // larger than the screen
      {70, 2, 20, 3, false, false},   // body past column 80
  };
  for (const Case& c : cases) {
    Start();
    Screen().DesktopLine = std::string(80, '\xB1');
    FillDistinct();
    Cells before = Snapshot();
    uint32_t heapBefore = platform::HeapUsedBytes();
    WindowRecord w = Window(c.x, c.y, c.width, c.height, c.framed, c.shadow);
    w.Title = std::string(80, 'T');
    OpenWindow(w);
    CloseWindow(w);
    EXPECT_EQ(FirstDifference(before, Snapshot()), "") << c.x << "," << c.y << " " << c.width << "x" << c.height;
    EXPECT_EQ(platform::HeapUsedBytes(), heapBefore);
  }
}

TEST_F(WindowTest, ShadowEndingInTheLastCellDoesNotScroll) {
  Screen().DesktopLine = std::string(80, '\xB1');
  FillDistinct();
  uint8_t firstCell = CharAt(1, 1);
  WindowRecord w = Window(40, 20, 40, 5, false, true);  // shadow column 80, row 25
  OpenWindow(w);
  EXPECT_EQ(CharAt(1, 1), firstCell);
  EXPECT_EQ(CharAt(80, 25), 0xB1);
  EXPECT_EQ(AttrAt(80, 25), 0x08);
  EXPECT_EQ(CharAt(41, 25), 0xB1);
  CloseWindow(w);
}

// Any stack of windows and dialogs, closed from the top, gives back every
// cell. The dialog runs in the middle of the stack with a fed key.
TEST_F(WindowTest, RandomStacksOfWindowsAndDialogsRestoreEveryCell) {
  std::mt19937 random(20261221);
  for (int round = 0; round < 40; ++round) {
    StartWithKeys("<Esc>");
    Screen().DesktopLine = std::string("\xB0\xB1\xB2") + std::string(77, '\xB1');
    FillDistinct();
    Cells start = Snapshot();
    uint32_t heapBefore = platform::HeapUsedBytes();
    int depth = 1 + static_cast<int>(random() % 6);
    int dialogAt = static_cast<int>(random() % static_cast<unsigned>(depth));
    std::vector<WindowRecord> stack(static_cast<size_t>(depth));
    std::vector<Cells> beneath;
    for (int i = 0; i < depth; ++i) {
      WindowRecord& w = stack[static_cast<size_t>(i)];
      w = Window(static_cast<int>(random() % 70), static_cast<int>(random() % 22),
                 1 + static_cast<int>(random() % 60), 1 + static_cast<int>(random() % 12), random() % 2 == 0,
                 random() % 2 == 0);
      w.Colour = static_cast<uint8_t>(random() % 16);
      w.FrameColour = static_cast<uint8_t>(random() % 16);
      // A caption longer than the frame runs past it, outside what the
      // window saves; these fit.
      w.Title = std::string("caption").substr(0, static_cast<size_t>(w.Width + 2));
      beneath.push_back(Snapshot());
      OpenWindow(w);
      if (i == dialogAt) {
        Cells underDialog = Snapshot();
        EXPECT_EQ(MessageDialog(3, ""), AnswerQuit);
        ASSERT_EQ(FirstDifference(underDialog, Snapshot()), "") << "round " << round;
      }
    }
    for (int i = depth - 1; i >= 0; --i) {
      CloseWindow(stack[static_cast<size_t>(i)]);
      ASSERT_EQ(FirstDifference(beneath[static_cast<size_t>(i)], Snapshot()), "") << "round " << round << " window " << i;
    }
    EXPECT_EQ(FirstDifference(start, Snapshot()), "");
    EXPECT_EQ(platform::HeapUsedBytes(), heapBefore);
  }
}

TEST_F(WindowTest, MonochromeDisplayCopiesTheSameScreenMemory) {
  Screen().ColourDisplay = false;
  Screen().VideoSegment = platform::kMonoSegment;
  FillDistinct();
  Cells before = Snapshot();
  WindowRecord w = Window(10, 5, 20, 5, true, true);
  w.Colour = 4;
  OpenWindow(w);
  EXPECT_EQ(AttrAt(10, 5), 0x77);  // fg = bg: 7 on 7
  CloseWindow(w);
  EXPECT_EQ(FirstDifference(before, Snapshot()), "");
}

}  // namespace
