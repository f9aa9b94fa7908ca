// The screen dump written by --dump when the run ends, and the screen's
// rows as it shows them.
#include <cstdio>
#include <string>

#include "platform/host.h"
#include "platform/platform.h"

namespace platform {

// Each cell is two bytes, the character and then its attribute: row 0, column 3 has its character
// at byte 6 and its attribute at byte 7. A row can hold more bytes than columns, since characters
// become UTF-8.
std::vector<std::string> ScreenRows() {
  const ConsoleState& console = Console();
  std::vector<std::string> rows(kScreenRows);
  for (int row = 0; row < kScreenRows; ++row)
    for (int column = 0; column < kScreenColumns; ++column)
      AppendUtf8(rows[static_cast<size_t>(row)],
                 Cp437ToUnicode(console.cells[static_cast<size_t>((row * kScreenColumns + column) * 2)]));
  return rows;
}

std::string ScreenText() {
  std::string text;
  for (const std::string& row : ScreenRows()) text += row + "\n";
  // Drops the newline after the last row, so newlines only separate rows.
  text.pop_back();
  return text;
}

// Writes the text rows, a "--" line, the attribute rows, then the cursor and slept lines.
// FormatDump appends the exit status to this.
std::string FormatScreenState() {
  const ConsoleState& console = Console();
  std::string out;
  out.reserve(8000);
  for (const std::string& row : ScreenRows()) out += row + "\n";
  out += "--\n";
  static constexpr char kHex[] = "0123456789abcdef";
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      uint8_t attribute = console.cells[static_cast<size_t>((row * kScreenColumns + column) * 2 + 1)];
      // High half first, two digits a cell: attribute 0x1f gives "1f".
      out += kHex[attribute >> 4];
      out += kHex[attribute & 15];
    }
    out += '\n';
  }
  out += "cursor " + std::to_string(console.cursorX) + " " + std::to_string(console.cursorY) +
         (console.CursorHidden() ? " hidden\n" : " shown\n");
  out += "slept " + std::to_string(console.sleptMs) + "\n";
  return out;
}

std::string FormatDump(int exitStatus) { return FormatScreenState() + "exit " + std::to_string(exitStatus) + "\n"; }

}  // namespace platform
