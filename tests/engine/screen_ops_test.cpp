// The screen and input opcodes: desktop, clear screen, title and status
// rows, text, key wait, back to desktop, windows and line input.
#include "console/screen.h"
#include "format/opcodes.h"
#include "engine/variables.h"
#include "platform/host.h"
#include "tests/support/screens_fixture.h"

using namespace base;
using namespace console;
using namespace engine;

namespace {

using namespace screens_testing;
using testing_support::ImageBuilder;
using testing_support::RunInstall;
using testing_support::RunResult;

// Exactly 80 characters, one full row. The three different shades at the start make a row that was
// shifted, wrapped or scrolled by a column compare unequal.
const std::string kPattern = std::string("\xB0\xB1\xB2") + std::string(77, '\xB1');

// Colours are given as foreground, then background, and the attribute byte is background * 16 +
// foreground: {1, 3} gives 0x31, the title's {15, 1} gives 0x1F and the status row's {0, 7} gives
// 0x70.
void Desktop(ImageBuilder& b) { b.Add(format::op::Desktop, {1, 3}, {kPattern}); }  // blue on cyan
void Title(ImageBuilder& b, const std::string& text) { b.Add(format::op::TitleLine, {15, 1}, {text}); }
void Status(ImageBuilder& b, const std::string& text) { b.Add(format::op::StatusLine, {0, 7}, {text}); }
// Framed, shadowed, white body with a red frame.
void Window(ImageBuilder& b, int x, int y, int w, int h, uint8_t framed = 1, uint8_t shadow = 1,
            const std::string& title = "", const std::string& footer = "") {
  // Position and size describe the body alone. A frame lies one cell outside it, so a window at
  // 10,5 has its frame's corner at 9,4.
  b.Add(format::op::OpenWindow,
        {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(w), static_cast<uint8_t>(h), 15, 4,
         framed, shadow},
        {title, footer});
}

// A row as the desktop paints it.
std::string DesktopRow() { return kPattern; }

// These tests run the script inside the test process, so they can look at the interpreter's
// records and the console's cells as well as the text. Tests that need an exit status or a dump
// use RunInstall instead.
class ScreenOpsTest : public InProcess {};

// The road's first screen: desktop, title and status rows, a framed and
// shadowed window and an unframed one inside it, text, and the key wait.
TEST(ScreenOpsGolden, DesktopTitleStatusAndTwoStackedWindows) {
  ImageBuilder b;
  b.Add(format::op::ClearScreen);
  Desktop(b);
  Title(b, "  Product Installation");
  Status(b, " ENTER continue   ESC quit");
  // The body covers columns 10 to 69 and rows 5 to 16, the frame 9 to 70 and 4 to 17. That puts
  // the shadow in column 71 and row 18.
  Window(b, 10, 5, 60, 12, 1, 1, "  Welcome  ", "  Page 1  ");
  b.Add(format::op::OpenWindow, {14, 7, 52, 8, 1, 0, 0, 1}, {"", ""});  // blue, unframed, shadowed
  b.Add(format::op::TextAt, {16, 9, 15, 1}, {"This installs the product on your disk."});
  b.Add(format::op::TextAt, {16, 11, 14, 1}, {"Press ENTER to go on, ESC to stop."});
  b.Add(format::op::KeyWait, {13, 27, 0, 0});
  // The only Enter is used up by the banner. The key wait would accept another, but finds none,
  // and the run stops there with both windows open.
  RunResult r = RunInstall({"--image", SaveImage(b, "desk"), "--keys", "<Enter>"});
  ASSERT_EQ(r.exitStatus, 3);  // waits in the 62
  const testing_support::Dump& d = r.dump;
  EXPECT_EQ(d.Text(1, 1, 24), "  Product Installation  ");
  // Column 80 lies far behind the title's text, so this shows that the colours fill the whole row.
  EXPECT_EQ(d.Attribute(80, 1), 0x1F);
  EXPECT_EQ(d.Text(1, 25, 28), " ENTER continue   ESC quit  ");
  EXPECT_EQ(d.Attribute(80, 25), 0x70);
  EXPECT_EQ(d.Text(9, 4, 11), "  Welcome  ");            // the title on the frame's corner
  // 0x4F is white on the frame's red: 4 * 16 + 15.
  EXPECT_EQ(d.Attribute(9, 4), 0x4F);
  // The framed window's shadow: the pattern below it, its first character
  // down the right.
  std::string shadow = "\u2591\u2592\u2593";
  // Three shades, 58 repeats and the closing character make 62, the cells from column 10 to column
  // 71.
  for (int i = 0; i < 58; ++i) shadow += "\u2592";
  EXPECT_EQ(d.Text(10, 18, 62), shadow + "\u2591");
  // The shadow on the right starts in row 5, one below the frame's top row.
  EXPECT_EQ(d.Text(71, 5, 1), "\u2591");
  EXPECT_EQ(d.Attribute(71, 18), 0x08);
  EXPECT_EQ(d.Text(16, 9, 39), "This installs the product on your disk.");
  EXPECT_EQ(d.Attribute(16, 9), 0x1F);
  ExpectGolden("desktop_windows", d);
}

TEST_F(ScreenOpsTest, DesktopPaintsAllRowsWithoutScrollingAndCoversTitleAndStatus) {
  ImageBuilder b;
  Title(b, "T");
  Status(b, "S");
  Desktop(b);
  b.Add(format::op::End);
  RunInProcess(b, "");
  for (int row = 1; row <= 24; ++row) ASSERT_EQ(TextAt(1, row, 80), DesktopRow()) << row;
  // Row 25: the first 79 characters, and in the last cell the pattern's
  // first character in the desktop attribute.
  EXPECT_EQ(TextAt(1, 25, 79), kPattern.substr(0, 79));
  // A plain row ends in 0xB1, so finding 0xB0 here tells this cell apart from the end of an
  // ordinary pattern row.
  EXPECT_EQ(CharAt(80, 25), 0xB0);
  EXPECT_EQ(AttrAt(80, 25), 0x31);
  // Both rows were painted over, yet only the title's flag is taken back; the status row still
  // counts as in use.
  EXPECT_FALSE(Screen().TitleRowInUse);
  EXPECT_TRUE(Screen().StatusRowInUse);
  EXPECT_TRUE(Interp().DesktopShown);
}

TEST_F(ScreenOpsTest, TitleAndStatusAfterTheDesktopPaintThemAgain) {
  ImageBuilder b;
  Desktop(b);
  Title(b, "Title");
  Status(b, std::string(79, 's') + "X");  // 80 characters: the 80th is not shown
  b.Add(format::op::End);
  RunInProcess(b, "");
  EXPECT_EQ(TextAt(1, 1, 80), "Title" + std::string(75, ' '));
  EXPECT_EQ(AttrAt(1, 1), 0x1F);
  EXPECT_EQ(TextAt(1, 25, 80), std::string(79, 's') + " ");
  EXPECT_EQ(AttrAt(80, 25), 0x70);  // a blank in the status colours
  // The status row ends in the screen's last cell, where ordinary console output would move
  // everything up one row. Row 2 would then no longer be a full pattern row.
  EXPECT_EQ(TextAt(1, 2, 80), DesktopRow());  // nothing scrolled
  EXPECT_TRUE(Screen().TitleRowInUse);
  EXPECT_TRUE(Screen().StatusRowInUse);
}

TEST_F(ScreenOpsTest, BackToDesktopClosesTheWindowsAndRepaintsRowsTwoToTwentyFour) {
  ImageBuilder b;
  Desktop(b);
  Title(b, "Title");
  Status(b, "Status");
  b.Add(format::op::TextAt, {5, 3, 15, 0}, {"on the desktop"});
  // The two windows overlap: this one covers columns 10 to 39 and rows 5 to 12, the next columns
  // 20 to 49 and rows 8 to 15. Going back has to clear both.
  Window(b, 10, 5, 30, 8);
  Window(b, 20, 8, 30, 8, 0, 0);
  b.Add(format::op::BackToDesktop);
  b.Add(format::op::End);
  RunInProcess(b, "");
  EXPECT_EQ(Interp().WindowDepth, 0);
  EXPECT_EQ(TextAt(1, 1, 5), "Title");
  EXPECT_EQ(TextAt(1, 25, 6), "Status");
  for (int row = 2; row <= 24; ++row) ASSERT_EQ(TextAt(1, row, 80), DesktopRow()) << row;
  // Column 40 of row 10 was covered by the second window only.
  EXPECT_EQ(AttrAt(40, 10), 0x31);
  // Window records count from 1. Each must have let go of the screen contents it saved, although
  // neither was closed by a CloseWindow.
  EXPECT_EQ(Interp().Windows[1].SavedRegion, nullptr);
  EXPECT_EQ(Interp().Windows[2].SavedRegion, nullptr);
}

TEST_F(ScreenOpsTest, BackToDesktopBeforeAnyDesktopDoesNothing) {
  ImageBuilder b;
  b.Add(format::op::ClearScreen);
  Window(b, 10, 5, 30, 8);
  b.Add(format::op::BackToDesktop);
  b.Add(format::op::End);
  RunInProcess(b, "");
  EXPECT_EQ(Interp().WindowDepth, 1);
  // A window's body is filled with full blocks, so 0xDB in its first cell shows the window still
  // standing.
  EXPECT_EQ(CharAt(10, 5), 0xDB);
}

TEST_F(ScreenOpsTest, ClearScreenClosesWindowsAndClearsInLightGreyOnBlack) {
  ImageBuilder b;
  Desktop(b);
  Title(b, "Title");
  Window(b, 10, 5, 30, 8);
  b.Add(format::op::ClearScreen);
  b.Add(format::op::End);
  RunInProcess(b, "");
  EXPECT_EQ(Interp().WindowDepth, 0);
  for (int row = 1; row <= 25; ++row) {
    ASSERT_EQ(TextAt(1, row, 80), std::string(80, ' ')) << row;
    ASSERT_EQ(AttrAt(40, row), 0x07) << row;
  }
  // The cursor goes home, so a text without a valid position that follows a clear starts in the
  // top left corner.
  EXPECT_EQ(platform::Console().cursorX, 1);
  EXPECT_EQ(platform::Console().cursorY, 1);
  EXPECT_FALSE(Screen().TitleRowInUse);
  EXPECT_FALSE(Screen().StatusRowInUse);
  EXPECT_TRUE(Interp().DesktopShown);  // not changed by a clear
}

TEST_F(ScreenOpsTest, TextAtAPositionWrapsAndAnOffScreenPositionIsIgnored) {
  ImageBuilder b;
  b.Add(format::op::ClearScreen);
  // Columns 70 to 80 hold eleven letters, A to K. The other nine go to row 4 from column 1 and
  // leave the cursor in column 10.
  b.Add(format::op::TextAt, {70, 3, 14, 1}, {"ABCDEFGHIJKLMNOPQRST"});
  b.Add(format::op::TextAt, {81, 1, 7, 0}, {"<here"});  // column 81: where the cursor was
  b.Add(format::op::TextAt, {5, 26, 7, 0}, {"!"});      // row 26: likewise
  b.Add(format::op::End);
  RunInProcess(b, "");
  EXPECT_EQ(TextAt(70, 3, 11), "ABCDEFGHIJK");
  EXPECT_EQ(TextAt(1, 4, 9), "LMNOPQRST");
  EXPECT_EQ(AttrAt(1, 4), 0x1E);
  // Both ignored positions write on from the cursor: "<here" takes columns 10 to 14 of row 4 and
  // "!" takes column 15.
  EXPECT_EQ(TextAt(10, 4, 6), "<here!");
}

// A typed letter is turned into upper case before it is compared, so "y" matches 89, and 121 in
// the list can match nothing. Unused places in the list hold 0, which is also the first byte of an
// extended key, so F1 or an arrow ends the wait.
TEST_F(ScreenOpsTest, KeyWaitFoldsLettersAndZeroMatchesExtendedKeys) {
  struct Case {
    std::vector<uint8_t> keys;
    std::string typed;
    uint8_t lastKey;
    int left;  // the next key read, -1 for none expected
  } cases[] = {
      {{89, 78, 0, 0}, "xy", 89, -1},
      {{89, 78, 0, 0}, "<Esc>N", 78, -1},
      {{89, 78, 0, 0}, "<F1>", 0, 59},  // the scan code stays waiting
      {{13, 27, 0, 0}, "<Right>", 0, 77},
      {{121, 13, 0, 0}, "y<Enter>", 13, -1},  // a lower-case key byte never matches
      {{13, 27, 0, 0}, "a<Esc>", 27, -1},
  };
  for (const Case& c : cases) {
    ImageBuilder b;
    b.Add(format::op::KeyWait, c.keys);
    b.Add(format::op::End);
    // The "!" behind the keys is a marker. Reading it back below shows that the wait took exactly
    // the keys it should have and no more.
    RunInProcess(b, c.typed + "!");
    EXPECT_EQ(Interp().LastKey, c.lastKey) << c.typed;
    if (c.left >= 0) {
      // An extended key arrives as two bytes, and the wait takes only the 0. Whoever reads next
      // gets the scan code, 59 for F1 and 77 for Right.
      EXPECT_EQ(platform::ReadKey(), c.left) << c.typed;
    }
    EXPECT_EQ(platform::ReadKey(), '!') << c.typed;
  }
}

TEST_F(ScreenOpsTest, WindowsStackToSixAndCloseFromTheTop) {
  ImageBuilder b;
  b.Add(format::op::ClearScreen);
  // Record i + 1 belongs to turn i, and odd turns are framed. The sixth window, from i = 5, is
  // therefore framed and starts in column 2 + 5 * 3 = 17, while the fifth has no frame.
  for (int i = 0; i < 6; ++i) Window(b, 2 + i * 3, 2 + i, 20, 5, static_cast<uint8_t>(i % 2), 1, "w");
  // A seventh is not opened and fetches nothing: its text index would fault.
  b.AddRaw(format::op::OpenWindow, 959, 250);
  b.Add(format::op::End);
  RunInProcess(b, "");
  EXPECT_EQ(Interp().WindowDepth, 6);
  EXPECT_TRUE(Interp().Windows[6].Framed);
  EXPECT_FALSE(Interp().Windows[5].Framed);
  EXPECT_EQ(Interp().Windows[6].X, 17);

  ImageBuilder closing;
  closing.Add(format::op::ClearScreen);
  Window(closing, 10, 5, 30, 8, 2, 1);  // a framed byte of 2: no frame
  closing.Add(format::op::CloseWindow);
  closing.Add(format::op::CloseWindow);  // none open: nothing
  closing.Add(format::op::End);
  RunInProcess(closing, "");
  EXPECT_EQ(Interp().WindowDepth, 0);
  // Closing must bring back the cells under the shadow as well as those under the body, or a row
  // would not be blank.
  for (int row = 1; row <= 25; ++row) ASSERT_EQ(TextAt(1, row, 80), std::string(80, ' ')) << row;
}

TEST_F(ScreenOpsTest, WindowFieldsComeFromTheParametersAndBothCaptionsAreFetched) {
  ImageBuilder b;
  b.Add(format::op::ClearScreen);
  b.Add(format::op::OpenWindow, {12, 6, 30, 4, 2, 5, 0, 0}, {"cap", "foot"});
  b.Add(format::op::End);
  RunInProcess(b, "");
  const WindowRecord& w = Interp().Windows[1];
  EXPECT_EQ(w.X, 12);
  EXPECT_EQ(w.Y, 6);
  EXPECT_EQ(w.Width, 30);
  EXPECT_EQ(w.Height, 4);
  EXPECT_EQ(w.Colour, 2);
  EXPECT_EQ(w.FrameColour, 5);
  EXPECT_FALSE(w.Framed);
  EXPECT_FALSE(w.Shadow);
  // The captions are kept in the record even though an unframed window does not show them.
  EXPECT_EQ(w.Title.str(), "cap");
  EXPECT_EQ(w.Footer.str(), "foot");
  EXPECT_EQ(TextAt(11, 5, 3), "   ");  // no frame, so no caption
  // The body has its colour in both halves of the attribute: 2 * 16 + 2 is 0x22.
  EXPECT_EQ(AttrAt(12, 6), 0x22);
}

// Only blanks at the end are trimmed, as "  lead" keeps its two in front. A variable in the
// initial text is replaced by its value before editing starts. Esc leaves the earlier InputResult
// alone, which is why each case sets it to "before".
TEST_F(ScreenOpsTest, LineInputKeepsTheTrimmedTextOnEnterOnly) {
  struct Case {
    std::string initial;
    std::string keys;
    const char* result;
    uint8_t lastKey;
  } cases[] = {
      {"", "<Enter>", "", 13},
      {"", "C:\\GAMES<Enter>", "C:\\GAMES", 13},
      {"$USERVAR1", "<Enter>", "from var", 13},
      {"  lead", "<Enter>", "  lead", 13},
      {"abc", "xyz<Esc>", "before", 27},
  };
  for (const Case& c : cases) {
    ImageBuilder b;
    b.Add(format::op::LineInput, {10, 12, 20, 15, 1}, {c.initial});
    b.Add(format::op::End);
    // The steps of a run are taken one by one here because the variables have to be set after the
    // start and before the script reads them.
    StartWithKeys("<Enter>" + c.keys);
    Vars().InputResult = "before";
    Vars().UserVar1 = "from var";
    LoadImage(b.Build());
    RunScript();
    EXPECT_EQ(Vars().InputResult.str(), c.result) << c.keys;
    EXPECT_EQ(Interp().LastKey, c.lastKey) << c.keys;
    EXPECT_EQ(AttrAt(10, 12), 0x1F) << c.keys;
  }
}

TEST_F(ScreenOpsTest, BranchOnEscAfterALineInput) {
  ImageBuilder b;
  b.Add(format::op::LineInput, {10, 12, 20, 7, 0}, {""});
  // The first parameter byte is the key, 27 for Esc, and the next two hold the branch target. They
  // stay 0 until the offset of the "escaped" step is known and is filled in at paramAt + 1.
  auto branch = b.Add(format::op::BranchOnKey, {27, 0, 0});
  b.Add(format::op::SetUserVar1, {}, {"entered"});
  b.Add(format::op::End);
  int escaped = b.Add(format::op::SetUserVar1, {}, {"escaped"}).offset;
  b.Add(format::op::End);
  b.SetTarget(branch.paramAt + 1, escaped);
  RunInProcess(b, "<Esc>");
  EXPECT_EQ(Vars().UserVar1.str(), "escaped");
  // The same script with Enter does not take the branch and runs on into the step right behind it.
  RunInProcess(b, "<Enter>");
  EXPECT_EQ(Vars().UserVar1.str(), "entered");
}

// The parameters are read as signed bytes, so 127 is the highest that passes. Each case puts one
// larger value into a colour, or for the window into its width. The fault ends the program, so
// these run through RunInstall, which reports the exit status.
TEST(ScreenOpsFaults, SignedParametersAbove127AreARangeFault) {
  struct Case {
    uint8_t opcode;
    std::vector<uint8_t> params;
  } cases[] = {
      {format::op::Desktop, {128, 0}},
      {format::op::TitleLine, {1, 200}},
      {format::op::StatusLine, {255, 0}},
      {format::op::TextAt, {1, 1, 7, 128}},
      {format::op::OpenWindow, {10, 5, 128, 5, 1, 1, 1, 1}},
      {format::op::LineInput, {10, 5, 20, 7, 128}},
  };
  for (const Case& c : cases) {
    ImageBuilder b;
    // All cases get two texts, as many as a window fetches, so that a missing text cannot be the
    // cause of the fault.
    b.Add(c.opcode, c.params, {"x", "y"});
    b.Add(format::op::End);
    RunResult r = RunInstall({"--image", SaveImage(b, "fault"), "--keys", "<Enter><Enter>"});
    EXPECT_EQ(r.exitStatus, 201) << int(c.opcode);
    EXPECT_NE(r.stderrText.find("Runtime error 201"), std::string::npos) << int(c.opcode);
  }
}

}  // namespace
