// The search: the field, then the document page by page from its start.
#include "viewer/search.h"

#include "console/line_editor.h"
#include "console/screen.h"
#include "platform/platform.h"
#include "viewer/viewer_row.h"

namespace viewer {
namespace {

// Draws the next page of the document and highlights the first occurrence
// in each of its rows. Sets `stop` once the document's last line is drawn;
// rows after it are blank. True when the page had an occurrence.
bool DrawResultPage(Document& document, std::string_view searchText, const ViewerColours& colours, bool& stop) {
  bool found = false;
  base::Text255 line;
  for (int row = 1; row <= kPageRows; ++row) {
    line.Clear();
    if (!stop) {
      document.NextLine(line);
      stop = document.AtEnd();
    }
    base::Text80 shown = PageRow(line.view());
    DrawViewerRow(row, 0, 0, shown.view(), RowMode::Document, colours);
    size_t at = shown.view().find(searchText);
    if (at == std::string_view::npos) continue;
    found = true;
    console::SetColours(colours.Prompt.Fg, colours.Prompt.Bg);
    platform::GotoXY(static_cast<int>(at) + 1, row);
    platform::WriteText(shown.view().substr(at, searchText.size()));
  }
  return found;
}

}  // namespace

std::string SearchTextOf(std::string_view fieldText) {
  size_t last = fieldText.find_last_not_of(' ');
  return std::string(last == std::string_view::npos ? std::string_view{} : fieldText.substr(0, last + 1));
}

void ShowSearchResults(Document& document, std::string_view searchText, const ViewerColours& colours) {
  document.Rewind();
  bool stop = false;
  while (!stop && !document.AtEnd()) {
    if (DrawResultPage(document, searchText, colours, stop)) {
      DrawViewerRow(kStatusRow, 0, 0, {}, RowMode::ContinuePrompt, colours);
      if (platform::ReadKey() == platform::kKeyEsc) stop = true;
      console::SetColours(colours.Prompt.Fg, colours.Prompt.Bg);
    }
    // In the colours the page left: the prompt colours after a pause, the
    // text colours after a page drawn straight through.
    platform::GotoXY(1, kStatusRow);
    platform::WriteText(console::BlankLine.view().substr(0, kRowChars - 1));
  }
}

uint8_t SearchDocument(Document& document, const ViewerColours& colours) {
  DrawViewerRow(kStatusRow, 0, 0, {}, RowMode::SearchPrompt, colours);
  uint8_t key = console::EditLine();
  std::string searchText = SearchTextOf(console::LineEditor().EditText.view());
  ShowSearchResults(document, searchText, colours);
  return key;
}

}  // namespace viewer
