// Framed windows that save the screen cells they cover and put them back
// when they close, so that windows stack.
#pragma once

#include <cstdint>

#include "base/counted_string.h"

namespace console {

struct WindowRecord {
  int8_t X = 22;
  int8_t Y = 5;
  int8_t Width = 40;
  int8_t Height = 10;
  uint8_t Colour = 15;
  uint8_t FrameColour = 0;
  bool Framed = false;
  bool Shadow = true;
  base::Text80 Title;
  base::Text80 Footer;
  // The covered cells, character then attribute, row by row; taken from the
  // program heap by OpenWindow and given back by CloseWindow.
  uint8_t* SavedRegion = nullptr;
  uint32_t SavedBytes = 0;
};

// Every field but the saved region to its default.
void InitWindow(WindowRecord& window);
// Saves the covered rectangle, then draws body, frame, captions and shadow.
void OpenWindow(WindowRecord& window);
// Puts the saved cells back and releases them; nothing without a saved region.
void CloseWindow(WindowRecord& window);

}  // namespace console
