// The viewer's screen as a whole: prepared once when a document is shown,
// then one page at a time (24 document rows and the status row).
#pragma once

#include <cstdint>

#include "viewer/document.h"
#include "viewer/viewer.h"

namespace viewer {

// Clears the screen in the prompt colours, blanks row 25 up to column 79
// and sets the cell in column 80 of row 25 through the BIOS, so that the
// screen never scrolls.
void PrepareScreen(const ViewerColours& colours);

// Draws page `page` of `pages` (1-based): the document is read again from
// its start and the lines of the earlier pages are passed over; rows after
// the document's end are blank.
void DrawPage(Document& document, int64_t page, int64_t pages, const ViewerColours& colours);

}  // namespace viewer
