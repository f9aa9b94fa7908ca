// Where the buttons of a choice menu stand: one after another from the
// menu's column and row, each width + gap (a row of buttons) or height + gap
// (a column) after the one before. The console draws them there, the engine
// refuses a menu whose buttons would stand past 127, and the authoring tool
// reports such a menu when it compiles.
#pragma once

#include <cstdint>

namespace base {

struct ButtonPlace {
  int32_t column;
  int32_t row;
};

// Button `index` (1-based) of a menu whose first button stands at
// (column, row); `columnLayout` stacks the buttons downwards.
constexpr ButtonPlace MenuButtonPlace(int32_t column, int32_t row, int32_t width, int32_t height, int32_t gap,
                                      bool columnLayout, int index) {
  const int32_t steps = index - 1;
  if (columnLayout) return {column, row + steps * (height + gap)};
  return {column + steps * (width + gap), row};
}

}  // namespace base
