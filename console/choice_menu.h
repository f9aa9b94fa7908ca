// The choice menu: one to ten buttons in a row or a column, chosen with the
// arrow keys and ENTER. It draws the buttons, reads the keys and returns the
// choice; the caller says what the buttons are.
#pragma once

#include <cstdint>
#include <span>

#include "base/counted_string.h"

namespace console {

inline constexpr int kMaxMenuItems = 10;

struct MenuLayout {
  int8_t column = 0, row = 0, width = 0, height = 0;  // the first button
  int8_t highlightText = 0, highlightButton = 0;       // colours of the chosen button
  int8_t text = 0, button = 0;                         // colours of the others
  int8_t gap = 0;                                      // cells between buttons
  int8_t layout = 0;                                   // 1: a column, 0: a row, else the arrows move nothing
  uint8_t highlightFrame = 0;                          // 0..15 frames the chosen button in that colour
};

// True when all `count` buttons have places that fit a window's signed
// 8-bit fields (no column or row beyond 127).
bool MenuFits(const MenuLayout& layout, int count);
// Draws one button per label (1..kMaxMenuItems of them, placed as MenuFits
// checks), the first highlighted, moves the highlight with the arrows of
// the layout's direction until ENTER, closes the buttons (the screen
// beneath is restored) and returns the chosen button, 1-based.
int RunChoiceMenu(const MenuLayout& layout, std::span<const base::Text80> labels);

}  // namespace console
