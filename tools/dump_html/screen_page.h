// The renderer of screen dumps: a dump of `INSTALL --dump` (or a screen of
// --screens) read into its cells, and drawn as HTML the way a PC colour text
// display shows it. build/dump_html makes a page of one screen with it, and
// `mkinst storyboard` a page per screen and an index that shows them all.
//
// Contract: a screen is 80 x 25 cells of W x H CSS pixels inside a <div
// class="screen">, one <div class="row"> a row. Each run of cells with one
// attribute is one <span> whose inline style gives its width and colours as
// "color:#rrggbb;background-color:#rrggbb" from the 16 PC text colours
// (foreground bits 0-3, background bits 4-6), and whose text is the cells'
// glyphs as the dump has them (code page 437 shown as Unicode), with & < >
// written as entities. Blinking cells (bit 7) are drawn lit, as a
// photograph of the screen would catch them, and carry class "blink". A
// shown cursor is a two-pixel bar near the bottom of its cell, in the
// cell's foreground colour, in a span of its own with class "cursor".
//
// A dump is checked whole before anything is drawn: 25 rows of 80 glyphs, a
// "--" line, 25 rows of 160 hexadecimal digits; the cursor line follows,
// and the lines after it are the caller's. It includes nothing of the
// project: the dump format is all it shares with the engine.
#pragma once

#include <array>
#include <istream>
#include <string>

namespace screen_page {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Screen {
  // Each cell's glyph as UTF-8, row by row.
  std::array<std::array<std::string, kColumns>, kRows> glyphs;
  std::array<std::array<int, kColumns>, kRows> attributes{};
  int cursorColumn = 0;  // 1-based; 0 when hidden or not given
  int cursorRow = 0;
};

struct Cell {
  int widthPx;
  int heightPx;
};

// Reads a dump's screen, up to and including its cursor line; on failure
// `error` says which line is wrong. The stream is left behind the cursor
// line.
bool ParseDump(std::istream& in, Screen& screen, std::string& error);

// The style sheet of screens drawn with cells of `cell`.
std::string ScreenCss(Cell cell);
// One screen: the <div class="screen"> and its rows.
std::string ScreenDiv(const Screen& screen, Cell cell);
// A whole page of one screen and nothing around it, so that a screenshot
// of a window of 80W x 25H pixels is the whole screen.
std::string RenderHtml(const Screen& screen, Cell cell);
// & < > as entities, for text taken into a page.
std::string Escaped(const std::string& text);

}  // namespace screen_page
