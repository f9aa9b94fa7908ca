// The ANSI writer of the terminal backend: turns the console's screen memory
// into the bytes that make a terminal show it, sending only the cells that
// differ from what the terminal already shows. Pure: it only appends to a
// string, so tests can read exactly what a terminal would receive.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/host.h"
#include "platform/platform.h"

namespace platform {

// What the writer needs to know about the terminal (from terminfo).
struct TerminalTraits {
  bool brightColours = true;  // SGR 90..97; otherwise bold stands for bright
  std::string hideCursor = "\033[?25l";
  std::string showCursor = "\033[?25h";
};

class ScreenWriter {
 public:
  explicit ScreenWriter(TerminalTraits traits);

  // The terminal's contents are unknown (start, resize, a message drawn in
  // between): the next Render clears it and draws every cell.
  void Invalidate();
  // Appends what brings the terminal from its last rendered state to
  // `console`: changed cells, then the cursor (placed and shown, or hidden).
  void Render(const ConsoleState& console, std::string& out);
  // The notice for a terminal smaller than the screen, centred in it.
  void RenderTooSmall(int columns, int rows, std::string& out);

  // The SGR sequence for a PC attribute byte.
  std::string_view SgrFor(uint8_t attribute) const;

 private:
  struct Glyph {
    char bytes[4];
    uint8_t length;
  };
  struct Sgr {
    char bytes[24];
    uint8_t length;
  };

  void MoveTo(int row, int column, std::string& out);
  void RenderCursor(const ConsoleState& console, std::string& out);

  TerminalTraits traits_;
  std::array<Glyph, 256> glyphs_{};
  std::array<Sgr, 256> sgr_{};
  std::array<uint8_t, kScreenBytes> shown_{};
  bool valid_ = false;
  int row_ = -1;  // where the terminal's cursor is (0-based), -1 unknown
  int column_ = -1;
  int attribute_ = -1;  // the attribute in effect, -1 unknown
  int cursorShown_ = -1;  // 1 shown, 0 hidden, -1 unknown
};

}  // namespace platform
