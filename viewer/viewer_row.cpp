// The viewer's rows. Row 25 is written only up to column 79 here: the cell
// in column 80 is set once, through the BIOS, when the viewer prepares the
// screen, because writing it through the console would scroll the screen.
#include "viewer/viewer_row.h"

#include <algorithm>

#include "console/line_editor.h"
#include "console/messages.h"
#include "console/screen.h"
#include "platform/platform.h"

namespace viewer {
namespace {

constexpr size_t kStatusChars = 79;
constexpr int kCounterColumn = 75;
// "page/pages" and its blank fit in columns 75..79.
constexpr size_t kCounterRoom = 5;

// Message entries of the prompts; the key help is entries 0..3.
constexpr int kPortPromptEntry = 4;
constexpr int kSearchPromptEntry = 5;
constexpr int kContinuePromptEntry = 6;
// The dashes of the search prompt stand for its input field.
constexpr char kFieldMark = '-';

void StartStatusRow(const ViewerColours& colours) {
  platform::GotoXY(1, kStatusRow);
  console::SetColours(colours.Prompt.Fg, colours.Prompt.Bg);
  platform::WriteText(console::BlankLine.view().substr(0, kStatusChars));
}

void WriteStatusText(std::string_view text) {
  platform::GotoXY(1, kStatusRow);
  platform::WriteText(text.substr(0, kStatusChars));
}

// The message a little left of the middle of the row: n - 4 blanks, the
// message, n + 4 blanks, where n = CentreOffset(79, message); at most 79
// characters for every message of the table.
std::string CentredPrompt(std::string_view message) {
  int n = console::CentreOffset(static_cast<int>(kStatusChars), message);
  std::string row(static_cast<size_t>(std::max(n - 4, 0)), ' ');
  row += message;
  row.append(static_cast<size_t>(std::max(n, 0)) + 4, ' ');
  return row;
}

void DrawSearchPrompt() {
  std::string prompt = console::GetMessage(kSearchPromptEntry).str();
  auto dashes = static_cast<int8_t>(std::count(prompt.begin(), prompt.end(), kFieldMark));
  prompt.erase(std::remove(prompt.begin(), prompt.end(), kFieldMark), prompt.end());
  WriteStatusText(prompt + ' ');
  console::LineEditorBlock& field = console::LineEditor();
  field.EditX = static_cast<int8_t>(prompt.size() + 1);
  field.EditY = kStatusRow;
  field.EditWidth = dashes;
  field.EditFg = static_cast<uint8_t>(console::colour::Black);
  field.EditBg = static_cast<uint8_t>(console::colour::LightGrey);
  field.EditText.Clear();
}

}  // namespace

int64_t PageCount(int64_t lines) {
  int64_t pages = lines / kPageRows + (lines % kPageRows != 0 ? 1 : 0);
  return std::max<int64_t>(pages, 1);
}

int StatusEntry(int64_t page, int64_t pages) {
  if (pages == 1) return 0;
  if (page == 1) return 1;
  if (page == pages) return 2;
  return 3;
}

PageCounter PageCounterFor(int64_t page, int64_t pages) {
  PageCounter counter;
  counter.text = std::to_string(page) + "/" + std::to_string(pages);
  if (counter.text.size() < kCounterRoom) {
    counter.text += ' ';
  } else {
    counter.column = static_cast<int>(kCounterColumn + kCounterRoom - counter.text.size());
  }
  return counter;
}

base::Text80 PageRow(std::string_view line) {
  base::Text80 row(line.substr(0, kRowChars));
  row.Append(console::BlankLine.view().substr(0, kRowChars - row.size()));
  return row;
}

void DrawViewerRow(int row, int64_t page, int64_t pages, std::string_view text, RowMode mode,
                   const ViewerColours& colours) {
  if (mode == RowMode::Document) {
    // Column 80 of rows 1..24 moves the cursor to the next row; nothing
    // scrolls.
    platform::GotoXY(1, row);
    console::SetColours(colours.Text.Fg, colours.Text.Bg);
    platform::WriteText(PageRow(text).view());
    return;
  }
  StartStatusRow(colours);
  switch (mode) {
    case RowMode::Status: {
      WriteStatusText(CentredPrompt(console::GetMessage(StatusEntry(page, pages)).view()));
      PageCounter counter = PageCounterFor(page, pages);
      platform::GotoXY(counter.column, kStatusRow);
      platform::WriteText(counter.text);
      break;
    }
    case RowMode::PortPrompt: WriteStatusText(CentredPrompt(console::GetMessage(kPortPromptEntry).view())); break;
    case RowMode::SearchPrompt: DrawSearchPrompt(); break;
    case RowMode::ContinuePrompt: WriteStatusText(console::GetMessage(kContinuePromptEntry).str() + ' '); break;
    case RowMode::Document: break;
  }
}

}  // namespace viewer
