// The one-line input field: the user types or changes one line of text in a
// fixed field. One program-wide parameter block, filled by the caller before
// every use; the edited text comes back in it.
#pragma once

#include <cstdint>

#include "base/counted_string.h"

namespace console {

struct LineEditorBlock {
  int8_t EditX = 10;      // column of the field's first cell
  int8_t EditY = 10;      // row of the field
  int8_t EditWidth = 5;   // cells of the field, 1..80
  uint8_t EditFg = 7;
  uint8_t EditBg = 0;
  base::Text80 EditText;        // initial text in, edited text out
};

LineEditorBlock& LineEditor();
// Unit start-up: the values above, the buffer empty.
void ResetLineEditor();

// Edits EditText in its field until ENTER or ESC and returns that key (13 or
// 27). <Clear> (0 and kScanClear) empties the field and puts the cursor on
// its first cell. The text comes back padded with
// blanks to at least the field width, on ESC as well. The cursor is shown
// only while the editor runs.
uint8_t EditLine();

}  // namespace console
