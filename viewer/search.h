// F4: the search. The user types a text into the field on row 25; then
// every page of the document, from its first line, is drawn in turn, with
// the first occurrence in each row shown in the prompt colours, and each
// page with an occurrence waits for a key (ESC ends the search). The
// comparison is case-sensitive and covers a line's first 80 characters, as
// its row shows them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/document.h"
#include "viewer/viewer.h"

namespace viewer {

// Asks for the text and shows the results. Returns the key that ended the
// search field (13 or 27); either way the search is made.
uint8_t SearchDocument(Document& document, const ViewerColours& colours);

// The search text of the field's text: its trailing blanks removed (an
// empty text occurs at the start of every row).
std::string SearchTextOf(std::string_view fieldText);

// Shows the pages of results for `searchText`, from the first line of the
// document. Returns when the document has been shown to its end or the
// user pressed ESC at the continue prompt.
void ShowSearchResults(Document& document, std::string_view searchText, const ViewerColours& colours);

}  // namespace viewer
