// The status field: 12 character cells on the screen in which the file
// batch and the archive extraction show the name of the file being written.
#pragma once

#include <cstdint>
#include <string_view>

namespace actions {

// Column x, row y (1-based) and the colours; x or y 0 means no field.
struct StatusField {
  int8_t x = 0;
  int8_t y = 0;
  int8_t foreground = 7;
  int8_t background = 1;
};

inline constexpr size_t kStatusFieldCells = 12;

// Blanks the field and writes the name's first 12 characters into it. The
// colours and the cursor stay where this leaves them. Nothing is drawn when
// there is no field.
void ShowStatusName(const StatusField& field, std::string_view name);

}  // namespace actions
