// The viewer's screen: its preparation and the drawing of one page.
#include "viewer/page.h"

#include "console/screen.h"
#include "platform/platform.h"
#include "viewer/viewer_row.h"

namespace viewer {

void PrepareScreen(const ViewerColours& colours) {
  console::SetColours(colours.Prompt.Fg, colours.Prompt.Bg);
  platform::ClearScreen();
  platform::GotoXY(1, kStatusRow);
  platform::WriteText(console::BlankLine.view().substr(0, kRowChars - 1));
  // The last cell takes the attribute of the cell above it, the prompt
  // colours of the cleared screen.
  console::PaintLastCell(' ', static_cast<int>(kRowChars), kPageRows);
}

void DrawPage(Document& document, int64_t page, int64_t pages, const ViewerColours& colours) {
  document.Rewind();
  document.SkipLines((page - 1) * kPageRows);
  base::Text255 line;
  for (int row = 1; row <= kPageRows; ++row) {
    document.NextLine(line);  // empty once the document has ended
    DrawViewerRow(row, page, pages, line.view(), RowMode::Document, colours);
  }
  DrawViewerRow(kStatusRow, page, pages, {}, RowMode::Status, colours);
}

}  // namespace viewer
