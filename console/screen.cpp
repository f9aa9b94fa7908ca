/*
 * Keeps one shared ScreenState and turns colour, cursor and painting requests into platform and
 * BIOS calls. ResetScreen puts the whole state back to its defaults, so it belongs before
 * SetUpDisplay, which then settles ColourDisplay and VideoSegment. SetColours consults
 * ColourDisplay on each call, and PaintDesktop draws through SetColours with the desktop fields.
 * The bottom right cell takes a separate path through PaintLastCell and WriteLastCell.
 */
#include "console/screen.h"

#include "base/ascii.h"
#include "platform/platform.h"

namespace console {

namespace {

ScreenState gScreen;

base::Text80 Repeat(char ch, size_t count) { return base::Text80(std::string(count, ch)); }

// The header-display word: the single byte F8h.
constexpr std::string_view kHeaderDisplayWord = "\xF8";
constexpr uint8_t kMonochromeMode = 7;

}  // namespace

const base::Text80 BlankLine = Repeat(' ', 80);
const base::Text80 BlockLine = Repeat('\xDB', 76);

ScreenState& Screen() { return gScreen; }

void ResetScreen() {
  gScreen = ScreenState{};
  gScreen.DesktopLine = BlankLine;
}

void SetColours(int fg, int bg) {
  if (!gScreen.ColourDisplay) {
    // The later tests override the earlier ones, so their order matters: red on black gives 7 on
    // 0, white on blue 15 on 0, and blue on blue ends as 7 on 7, a solid cell.
    int mappedFg = 0, mappedBg = 7;  // inverse
    if (bg == colour::Black) mappedFg = 7, mappedBg = 0;
    if (fg == colour::White) mappedFg = 15, mappedBg = 0;
    if (fg == bg) mappedFg = 7, mappedBg = 7;
    fg = mappedFg;
    bg = mappedBg;
  }
  // A foreground above 15 is blink plus its low four bits; the background
  // keeps bits 0-2 only.
  uint8_t attribute = static_cast<uint8_t>(((bg & 7) << 4) | (fg & 15) | (fg > 15 ? 0x80 : 0));
  // In colour, foreground 20 on background 1 gives 10h + 04h + 80h = 94h.
  platform::SetTextAttr(attribute);
}

DisplayRequest SetUpDisplay() {
  gScreen.ColourDisplay = true;
  gScreen.VideoSegment = platform::kColourSegment;
  if (platform::BiosVideoModeByte() == kMonochromeMode) {
    gScreen.ColourDisplay = false;
    gScreen.VideoSegment = platform::kMonoSegment;
  }
  if (platform::ParamCount() == 0) return DisplayRequest::Screens;
  std::string first = platform::ParamStr(1);
  if (first == kHeaderDisplayWord) return DisplayRequest::HeaderDisplay;
  std::string upper = base::UpperCase(first);
  if (upper == "BW") {
    gScreen.ColourDisplay = false;
    gScreen.VideoSegment = platform::kMonoSegment;
  }
  // Unlike BW, this changes the colour mapping alone; the segment chosen from the video mode
  // stays.
  if (upper == "ONECOLOR") gScreen.ColourDisplay = false;
  return DisplayRequest::Screens;
}

void ShowCursor() {
  uint8_t start = 0, end = 0;
  platform::BiosGetCursorShape(start, end);
  platform::BiosSetCursorShape(static_cast<uint8_t>(start & ~0x20), end);
}

// Bit 5 of the start line switches the cursor off. The other shape bits are kept, so ShowCursor
// can bring back the same shape.
void HideCursor() {
  uint8_t start = 0, end = 0;
  platform::BiosGetCursorShape(start, end);
  platform::BiosSetCursorShape(static_cast<uint8_t>(start | 0x20), end);
}

void WriteLastCell(uint8_t character, uint8_t attribute) {
  uint8_t mode = 0, page = 0;
  platform::BiosGetVideoMode(mode, page);
  platform::BiosSetCursorPosition(page, platform::kScreenRows - 1, platform::kScreenColumns - 1);
  platform::BiosWriteCell(page, character, attribute, 1);
}

// The source cell is read at the cursor, so this must happen before WriteLastCell moves it. BIOS
// positions count from 0, hence the subtractions.
void PaintLastCell(uint8_t character, int sourceColumn, int sourceRow) {
  uint8_t mode = 0, page = 0, shownChar = 0, shownAttr = 0;
  platform::BiosGetVideoMode(mode, page);
  platform::BiosSetCursorPosition(page, static_cast<uint8_t>(sourceRow - 1),
                                  static_cast<uint8_t>(sourceColumn - 1));
  platform::BiosReadCell(page, shownChar, shownAttr);
  WriteLastCell(character, shownAttr);
}

void PaintDesktop() {
  SetColours(gScreen.DesktopFg, gScreen.DesktopBg);
  int top = gScreen.TitleRowInUse ? 2 : 1;
  for (int row = top; row <= 24; ++row) {
    platform::GotoXY(1, row);
    platform::WriteText(gScreen.DesktopLine.view());
  }
  if (gScreen.StatusRowInUse) return;
  // Row 25 once, without letting the screen scroll: the last cell takes the
  // desktop attribute as shown at the end of row 24.
  gScreen.StatusRowInUse = true;
  SetColours(gScreen.DesktopFg, gScreen.DesktopBg);
  platform::GotoXY(1, 25);
  // Only 79 characters, because an 80th written here would scroll the screen.
  platform::WriteText(gScreen.DesktopLine.view().substr(0, 79));
  uint8_t first = gScreen.DesktopLine.empty() ? ' ' : static_cast<uint8_t>(gScreen.DesktopLine[0]);
  PaintLastCell(first, 80, 24);
}

// Width 80 with 18 characters gives 31; a text longer than the width gives a negative offset, 10
// with 15 giving -2. The length is made int first so that the subtraction cannot wrap as unsigned.
int8_t CentreOffset(int width, std::string_view s) {
  return static_cast<int8_t>((width - static_cast<int>(s.size())) / 2);
}

}  // namespace console
