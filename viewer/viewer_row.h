// One row of the viewer's screen: a document row (1..24), the status row
// with its key help and page counter, or one of the three prompts that the
// search and the printing show on row 25.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/counted_string.h"
#include "viewer/viewer.h"

namespace viewer {

inline constexpr int kPageRows = 24;
inline constexpr int kStatusRow = 25;
inline constexpr size_t kRowChars = 80;

enum class RowMode : uint8_t {
  Document,        // rows 1..24: the text, cut or filled to 80 characters
  Status,          // row 25: key help for this page and the page counter
  PortPrompt,      // row 25: which printer port
  SearchPrompt,    // row 25: the search prompt; also sets up the search field
  ContinuePrompt,  // row 25: a page of search results is shown
};

// Pages of a document of `lines` lines: 24 lines a page, and an empty
// document has one (blank) page.
int64_t PageCount(int64_t lines);
// The message entry of the key help: 0 for a single page, 1 on the first
// of several, 2 on the last, 3 between.
int StatusEntry(int64_t page, int64_t pages);

// The counter "page/pages" and the column it starts in on row 25. From
// column 75, with one blank behind it while that fits before column 80; a
// longer counter starts further left so that its last character is in
// column 79: a character in column 80 of row 25 would scroll the screen.
struct PageCounter {
  std::string text;
  int column = 75;
};
PageCounter PageCounterFor(int64_t page, int64_t pages);

// A document line as its row shows it: its first 80 characters, filled
// with blanks to 80.
base::Text80 PageRow(std::string_view line);

// Draws one row: a document row (`row` 1..24) in the text colours, or
// row 25 in the prompt colours, whatever `row` says (the page arguments
// count only for the status row, the text only for document rows). Nothing
// written here reaches column 80 of row 25.
void DrawViewerRow(int row, int64_t page, int64_t pages, std::string_view text, RowMode mode,
                   const ViewerColours& colours);

}  // namespace viewer
