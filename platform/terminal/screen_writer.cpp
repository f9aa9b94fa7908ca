/*
 * Builds terminal output from screen memory made of character and attribute byte pairs. The
 * constructor prepares a UTF-8 glyph and a colour sequence for each byte value, so drawing a cell
 * is mostly table lookup. Render compares the console with its copy of what was last sent, writes
 * the differing cells and then places the cursor. The tracked position, attribute and cursor
 * visibility suppress redundant sequences, so they must match the real terminal; drawing the size
 * notice resets them and forces a full redraw.
 */
#include "platform/terminal/screen_writer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/decimal_text.h"

namespace platform {
namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Attributes are reset before the erase because some terminals fill the erased area with the
// current background colour.
constexpr std::string_view kClear = "\033[0m\033[H\033[2J";
constexpr std::string_view kTooSmall = "Please enlarge the terminal to at least 80 x 25.";
constexpr int kRowBytes = kScreenColumns * 2;

// Splits `text` at blanks into lines of at most `width` characters (a word
// longer than that is cut).
std::vector<std::string> WrapWords(std::string_view text, int width) {
  // `width` must be at least 1: at 0 the cutting loop below would remove nothing and never end.
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string word(text.substr(at, end - at));
    at = end + 1;
    // The extra 1 is the joining blank: at width 10, "Please" and "enlarge" need 6 + 1 + 7 = 14,
    // so a new line starts.
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line.push_back(' ');
    line += word;
    while (static_cast<int>(line.size()) > width) {
      lines.push_back(line.substr(0, static_cast<size_t>(width)));
      line.erase(0, static_cast<size_t>(width));
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

ScreenWriter::ScreenWriter(TerminalTraits traits) : traits_(std::move(traits)) {
  for (int b = 0; b < 256; ++b) {
    char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(b));
    // A control character would act on the terminal instead of showing.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) cp = ' ';
    Glyph& g = glyphs_[static_cast<size_t>(b)];
    std::string utf8;
    AppendUtf8(utf8, cp);  // the code page's glyphs all lie below 10000h
    g.length = static_cast<uint8_t>(utf8.size());
    std::copy(utf8.begin(), utf8.end(), g.bytes);
  }
  // Bits 0-3 are the foreground, 4-6 the background and 7 is blink. Attribute 1Fh becomes
  // ESC[0;97;44m, or ESC[0;1;37;44m without bright colours. The leading 0 clears earlier
  // attributes, so each sequence works whatever was in effect before.
  for (int a = 0; a < 256; ++a) {
    int foreground = a & 0x0F;
    int background = (a >> 4) & 0x07;
    std::string s = "\033[0;";
    if (foreground >= 8 && traits_.brightColours) {
      s += "9";
    } else {
      if (foreground >= 8) s += "1;";
      s += "3";
    }
    base::AppendNumber(s, static_cast<uint32_t>(kAnsiColour[static_cast<size_t>(foreground & 7)]));
    s += ";4";
    base::AppendNumber(s, static_cast<uint32_t>(kAnsiColour[static_cast<size_t>(background)]));
    if ((a & 0x80) != 0) s += ";5";
    s += "m";
    Sgr& sgr = sgr_[static_cast<size_t>(a)];
    // The longest form, such as ESC[0;1;37;44;5m, takes 14 bytes and fits the 24 of Sgr; any added
    // attribute must keep within that.
    std::memcpy(sgr.bytes, s.data(), s.size());
    sgr.length = static_cast<uint8_t>(s.size());
  }
}

std::string_view ScreenWriter::SgrFor(uint8_t attribute) const {
  const Sgr& sgr = sgr_[attribute];
  return {sgr.bytes, sgr.length};
}

void ScreenWriter::Invalidate() { valid_ = false; }

// Positions are 0-based here and 1-based in the sequence, so row 0, column 0 sends ESC[1;1H.
// Nothing is sent when the cursor is already there, which lets neighbouring changed cells follow
// each other directly.
void ScreenWriter::MoveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  out += "\033[";
  base::AppendNumber(out, static_cast<uint32_t>(row + 1));
  out.push_back(';');
  base::AppendNumber(out, static_cast<uint32_t>(column + 1));
  out.push_back('H');
  row_ = row;
  column_ = column;
}

void ScreenWriter::Render(const ConsoleState& console, std::string& out) {
  const uint8_t* cells = console.cells.data();
  if (!valid_) {
    out += kClear;
    attribute_ = -1;
    row_ = column_ = -1;
  }
  for (int row = 0; row < kScreenRows; ++row) {
    const uint8_t* line = cells + row * kRowBytes;
    uint8_t* shownLine = shown_.data() + row * kRowBytes;
    // An unchanged row is skipped with one comparison. While valid_ is false, shown_ can't be
    // relied on, so every cell is drawn.
    if (valid_ && std::memcmp(line, shownLine, kRowBytes) == 0) continue;
    for (int column = 0; column < kScreenColumns; ++column) {
      uint8_t ch = line[column * 2];
      uint8_t attribute = line[column * 2 + 1];
      if (valid_ && shownLine[column * 2] == ch && shownLine[column * 2 + 1] == attribute) continue;
      MoveTo(row, column, out);
      if (attribute != attribute_) {
        out.append(SgrFor(attribute));
        attribute_ = attribute;
      }
      const Glyph& glyph = glyphs_[ch];
      out.append(glyph.bytes, glyph.length);
      shownLine[column * 2] = ch;
      shownLine[column * 2 + 1] = attribute;
      // Autowrap is off: at the last column the cursor stays put, and
      // terminals differ in what they report there.
      column_ = column + 1 < kScreenColumns ? column + 1 : -1;
      // With the row unknown as well, the next MoveTo has to send a full position.
      if (column_ < 0) row_ = -1;
    }
  }
  valid_ = true;
  // Comes last because drawing cells moves the terminal's cursor.
  RenderCursor(console, out);
}

void ScreenWriter::RenderCursor(const ConsoleState& console, std::string& out) {
  if (console.CursorHidden()) {
    // The unknown state, -1, also differs from 0, so the first call sends the sequence.
    if (cursorShown_ != 0) out += traits_.hideCursor;
    cursorShown_ = 0;
    return;
  }
  MoveTo(console.cursorY - 1, console.cursorX - 1, out);
  if (cursorShown_ != 1) out += traits_.showCursor;
  cursorShown_ = 1;
}

void ScreenWriter::RenderTooSmall(int columns, int rows, std::string& out) {
  // Keeps WrapWords from being called with a width it cannot finish on.
  if (columns < 1) columns = 1;
  std::string now = "It is now " + std::to_string(columns) + " x " + std::to_string(rows) + ".";
  std::vector<std::string> lines = WrapWords(kTooSmall, columns);
  for (std::string& line : WrapWords(now, columns)) lines.push_back(std::move(line));
  out += kClear;
  out += traits_.hideCursor;
  // For 40 x 10 the text wraps to three lines, so top is (10 - 3) / 2 = 3. Lines that don't fit
  // below are left out.
  int top = rows > static_cast<int>(lines.size()) ? (rows - static_cast<int>(lines.size())) / 2 : 0;
  for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < rows; ++i) {
    int left = (columns - static_cast<int>(lines[i].size())) / 2;
    // Writing a line moves the cursor without updating the tracked position, so each line is
    // placed afresh.
    row_ = column_ = -1;
    MoveTo(top + static_cast<int>(i), left > 0 ? left : 0, out);
    out += lines[i];
  }
  row_ = column_ = -1;
  attribute_ = -1;
  cursorShown_ = 0;
  // The notice has overwritten the screen, so the next Render must clear it and draw everything.
  valid_ = false;
}

}  // namespace platform
