// Screen primitives and display modes: the one colour routine (with the
// monochrome mapping), the display set-up made once at start-up, the
// cursor, the desktop, and two small text helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/counted_string.h"

namespace console {

namespace colour {
inline constexpr int8_t Black = 0;
inline constexpr int8_t Blue = 1;
inline constexpr int8_t Red = 4;
inline constexpr int8_t LightGrey = 7;
inline constexpr int8_t DarkGrey = 8;
inline constexpr int8_t White = 15;
}  // namespace colour

struct ScreenState {
  bool ColourDisplay = true;
  uint16_t VideoSegment = 0xB800;
  base::Text80 DesktopLine;  // 80 blanks at start-up
  int8_t DesktopFg = 0;
  int8_t DesktopBg = 0;
  bool TitleRowInUse = false;
  bool StatusRowInUse = false;
};

ScreenState& Screen();
// Unit start-up: DesktopLine 80 blanks, VideoSegment B800h.
void ResetScreen();

extern const base::Text80 BlankLine;  // 80 blanks
extern const base::Text80 BlockLine;  // 76 full blocks (DBh)

// Sets the current text attribute; on a monochrome display maps the pair to
// one of the four monochrome attributes.
void SetColours(int fg, int bg);
enum class DisplayRequest : uint8_t {
  Screens,        // run the script on the screen
  HeaderDisplay,  // the first parameter was the header-display word F8h
};

// Chooses colour or monochrome handling from the BIOS video mode and the
// first parameter. For the header-display word it says so and leaves the
// rest to the caller (which prints the header and ends).
DisplayRequest SetUpDisplay();
void ShowCursor();
void HideCursor();
// Repaints the desktop rows from DesktopLine in the desktop colours; row 25
// is painted once without scrolling and then left alone.
void PaintDesktop();
// (width - length) div 2, truncated towards zero.
int8_t CentreOffset(int width, std::string_view s);
// Writes `character` into the last cell of row 25 through the BIOS, so that
// the screen does not scroll, with the attribute that the screen shows at
// (sourceColumn, sourceRow), 1-based. Leaves the cursor on that last cell.
void PaintLastCell(uint8_t character, int sourceColumn, int sourceRow);
// The same with the attribute given.
void WriteLastCell(uint8_t character, uint8_t attribute);

}  // namespace console
