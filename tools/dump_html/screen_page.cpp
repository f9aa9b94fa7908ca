// The renderer of screen dumps (see screen_page.h).
#include "tools/dump_html/screen_page.h"

#include <cstdio>
#include <sstream>

namespace screen_page {
namespace {

// The 16 colours of the PC text modes, as the VGA palette gives them.
constexpr std::array<const char*, 16> kPcColours = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// For example, attribute 0x9f splits into foreground 15, background (0x9f >> 4) & 7 = 1, and the
// blink bit set.
constexpr int kForegroundMask = 0x0f;
constexpr int kBackgroundShift = 4;
constexpr int kBackgroundMask = 0x07;
constexpr int kBlinkBit = 0x80;

// Splits a UTF-8 row into its characters; false when it is not exactly
// `kColumns` well-formed characters.
bool SplitGlyphs(const std::string& row, std::array<std::string, kColumns>& cells) {
  // `at` is a byte offset and `column` counts characters, since one glyph may take one to four
  // bytes.
  size_t at = 0;
  for (int column = 0; column < kColumns; ++column) {
    if (at >= row.size()) return false;
    unsigned char lead = static_cast<unsigned char>(row[at]);
    // The top bits of the lead byte give the length: 0xe2 >> 4 is 0xe, so three bytes. A
    // continuation byte in lead position matches no case and gives 0, which is refused below.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    // Must come before the loop below, which reads up to `length - 1` bytes past the lead.
    if (length == 0 || at + length > row.size()) return false;
    for (size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(row[at + i]) & 0xc0) != 0x80) return false;
    cells[column] = row.substr(at, length);
    at += length;
  }
  // Bytes left over after column 80 fail the row too, so a carriage return before the newline is
  // refused.
  return at == row.size();
}

// Returns -1 for anything but a hexadecimal digit, which ParseDump tests before it accepts the
// cell.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Quotes pass through unchanged, so the result suits element text but not a quoted attribute
// value.
void AppendEscaped(std::string& out, const std::string& glyph) {
  if (glyph == "&") out += "&amp;";
  else if (glyph == "<") out += "&lt;";
  else if (glyph == ">") out += "&gt;";
  else out += glyph;
}

}  // namespace

// Fills `screen` while it reads, so after a false return it may hold part of a dump and must not
// be drawn.
bool ParseDump(std::istream& in, Screen& screen, std::string& error) {
  std::string line;
  for (int row = 0; row < kRows; ++row) {
    if (!std::getline(in, line) || !SplitGlyphs(line, screen.glyphs[row])) {
      error = "line " + std::to_string(row + 1) + " is not a row of 80 characters";
      return false;
    }
  }
  if (!std::getline(in, line) || line != "--") {
    error = "line 26 is not \"--\"";
    return false;
  }
  for (int row = 0; row < kRows; ++row) {
    // The length is settled here, so the loop can index two digits per column without running past
    // the line.
    bool ok = static_cast<bool>(std::getline(in, line)) && line.size() == 2 * kColumns;
    for (int column = 0; ok && column < kColumns; ++column) {
      int high = HexDigit(line[2 * column]), low = HexDigit(line[2 * column + 1]);
      ok = high >= 0 && low >= 0;
      // "1f" becomes 1 * 16 + 15 = 31. A bad digit stores a meaningless number, but `ok` is then
      // false and the whole dump is refused.
      screen.attributes[row][column] = high * 16 + low;
    }
    if (!ok) {
      error = "line " + std::to_string(row + 27) + " is not a row of 160 hexadecimal digits";
      return false;
    }
  }
  // The cursor line is optional: if it is missing, malformed, out of range or not "shown", the
  // cursor fields keep their values and the parse still succeeds. The width 15 in the format
  // leaves room for the terminator in `state`.
  int column = 0, row = 0;
  char state[16] = {};
  if (std::getline(in, line) && std::sscanf(line.c_str(), "cursor %d %d %15s", &column, &row, state) == 3 &&
      std::string(state) == "shown" && column >= 1 && column <= kColumns && row >= 1 && row <= kRows) {
    screen.cursorColumn = column;
    screen.cursorRow = row;
  }
  return true;
}

std::string ScreenCss(Cell cell) {
  // The font's size is the cell's height; Unifont's glyphs are half as wide
  // as they are high, so at 8 x 16 its cells are the VGA font's. A run's
  // box is as wide as its cells whatever font is found, so the grid holds.
  std::ostringstream css;
  // The cursor is a background image, so it lies over the background colour that the span's inline
  // style sets. At height 16 the bar is 2 pixels high at offset 13; at height 8 it is 1 pixel at
  // offset 6, and the minimum of 1 keeps it visible in smaller cells.
  css << ".screen{width:" << kColumns * cell.widthPx << "px;height:" << kRows * cell.heightPx << "px;"
      << "font-family:Unifont,'DejaVu Sans Mono',monospace;font-size:" << cell.heightPx << "px;"
      << "line-height:" << cell.heightPx << "px;font-kerning:none;"
      << "font-variant-ligatures:none;-webkit-font-smoothing:none}"
      << ".row{height:" << cell.heightPx << "px;overflow:hidden}"
      << ".row span{display:inline-block;vertical-align:top;overflow:hidden;white-space:pre;height:" << cell.heightPx << "px}"
      << ".cursor{background-image:linear-gradient(currentColor,currentColor);background-repeat:no-repeat;"
      << "background-size:100% " << (cell.heightPx >= 16 ? 2 * cell.heightPx / 16 : 1) << "px;"
      << "background-position:0 " << cell.heightPx * 13 / 16 << "px}";
  return css.str();
}

std::string ScreenDiv(const Screen& screen, Cell cell) {
  std::string out = "<div class=\"screen\">\n";
  for (int row = 0; row < kRows; ++row) {
    out += "<div class=\"row\">";
    int column = 0;
    while (column < kColumns) {
      int attribute = screen.attributes[row][column];
      // The loop counts from 0 and the cursor from 1, so a hidden cursor, stored as 0, matches no
      // cell.
      bool cursor = row + 1 == screen.cursorRow && column + 1 == screen.cursorColumn;
      // `end` is exclusive and starts one past `column`, so every pass advances. With the cursor
      // in column 5 of a row of one attribute, the runs are 4 cells, 1 cell and 75 cells.
      int end = column + 1;
      // The cursor's cell is a run of its own; any other run goes on while
      // the attribute stays the same.
      if (!cursor)
        while (end < kColumns && screen.attributes[row][end] == attribute &&
               !(row + 1 == screen.cursorRow && end + 1 == screen.cursorColumn))
          ++end;
      std::string classes = std::string(attribute & kBlinkBit ? "blink" : "") +
                            (cursor ? (attribute & kBlinkBit ? " cursor" : "cursor") : "");
      out += "<span";
      if (!classes.empty()) out += " class=\"" + classes + "\"";
      out += " style=\"width:" + std::to_string((end - column) * cell.widthPx) + "px;color:";
      out += kPcColours[attribute & kForegroundMask];
      out += ";background-color:";
      // The mask drops the blink bit, which would otherwise index past the 16 colours' lower half.
      out += kPcColours[(attribute >> kBackgroundShift) & kBackgroundMask];
      out += "\">";
      for (int i = column; i < end; ++i) AppendEscaped(out, screen.glyphs[row][i]);
      out += "</span>";
      column = end;
    }
    out += "</div>\n";
  }
  return out + "</div>";
}

std::string RenderHtml(const Screen& screen, Cell cell) {
  std::string out;
  out += "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>INSTALL screen</title>\n<style>";
  out += "html,body{margin:0;padding:0;background:#000;overflow:hidden}";
  out += ScreenCss(cell);
  out += "</style></head>\n<body>";
  out += ScreenDiv(screen, cell);
  out += "</body></html>\n";
  return out;
}

// Working byte by byte keeps UTF-8 intact, because the bytes of a multi-byte character are all
// 0x80 or above and cannot equal an escaped character.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) AppendEscaped(out, std::string(1, c));
  return out;
}

}  // namespace screen_page
