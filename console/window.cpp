#include "console/window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "platform/platform.h"

namespace console {

namespace {

constexpr int kRowBytes = platform::kScreenColumns * 2;

// A rectangle of screen cells, 1-based; columns and rows are never negative.
struct CellRect {
  int left = 1;
  int top = 1;
  int columns = 0;
  int rows = 0;
};

// Body, frame and shadow, from the record's current fields. Computed in int:
// the record's signed 8-bit fields can sum past 127.
CellRect CoveredRect(const WindowRecord& w) {
  int left = w.X, top = w.Y;
  int right = w.X + w.Width - 1, bottom = w.Y + w.Height - 1;
  if (w.Framed) --left, --top, ++right, ++bottom;
  int columns = right - left + 1, rows = bottom - top + 1;
  if (w.Shadow) ++columns, ++rows;
  return {left, top, std::max(columns, 0), std::max(rows, 0)};
}

// The part of the rectangle that lies on the screen: what is saved and
// restored. A window reaching past an edge keeps only its visible cells.
CellRect ClipToScreen(CellRect r) {
  int left = std::max(r.left, 1), top = std::max(r.top, 1);
  int right = std::min(r.left + r.columns - 1, platform::kScreenColumns);
  int bottom = std::min(r.top + r.rows - 1, platform::kScreenRows);
  return {left, top, std::max(right - left + 1, 0), std::max(bottom - top + 1, 0)};
}

uint32_t RegionBytes(const CellRect& r) { return static_cast<uint32_t>(r.columns * r.rows * 2); }

uint8_t* CellAt(uint8_t* screen, int column, int row) {
  return screen + (row - 1) * kRowBytes + (column - 1) * 2;
}

// Writes `text` from (column, row) in the current attribute, keeping to that
// row of the screen: cells outside it are dropped, so a window near an edge
// never wraps onto the next row or writes anything it did not save. The last
// cell of row 25 is written through the BIOS, which does not scroll.
void PutClipped(int column, int row, std::string_view text) {
  if (row < 1 || row > platform::kScreenRows || text.empty()) return;
  if (column < 1) {
    size_t hidden = static_cast<size_t>(1 - column);
    if (hidden >= text.size()) return;
    text.remove_prefix(hidden);
    column = 1;
  }
  if (column > platform::kScreenColumns) return;
  size_t room = static_cast<size_t>(platform::kScreenColumns - column + 1);
  if (text.size() > room) text = text.substr(0, room);
  bool lastCell = row == platform::kScreenRows && text.size() == room;
  char last = text.back();
  if (lastCell) text.remove_suffix(1);
  if (!text.empty()) {
    platform::GotoXY(column, row);
    platform::WriteText(text);
  }
  if (lastCell) WriteLastCell(static_cast<uint8_t>(last), platform::TextAttr());
}

void SaveRegion(WindowRecord& w, const CellRect& r) {
  w.SavedBytes = RegionBytes(r);
  w.SavedRegion = static_cast<uint8_t*>(platform::HeapGetMem(w.SavedBytes));
  uint8_t* screen = platform::VideoMemory(Screen().VideoSegment);
  if (screen == nullptr) return;
  size_t rowBytes = static_cast<size_t>(r.columns * 2);
  for (int i = 0; i < r.rows; ++i)
    std::memcpy(w.SavedRegion + static_cast<size_t>(i) * rowBytes, CellAt(screen, r.left, r.top + i), rowBytes);
}

void DrawBody(const WindowRecord& w) {
  SetColours(w.Colour, w.Colour);
  // Full blocks in the body colour, so that light colours show as well.
  std::string_view blocks = BlockLine.view().substr(0, static_cast<size_t>(std::max<int>(w.Width, 0)));
  for (int row = w.Y; row < w.Y + w.Height; ++row) PutClipped(w.X, row, blocks);
}

void DrawFrame(const WindowRecord& w) {
  int left = w.X - 1, top = w.Y - 1, right = w.X + w.Width, bottom = w.Y + w.Height;
  std::string blanks(static_cast<size_t>(std::max(w.Width + 2, 0)), ' ');
  SetColours(colour::White, w.FrameColour);
  PutClipped(left, top, blanks);
  PutClipped(left, bottom, blanks);
  // Half blocks: the frame colour on the outer half, light grey inside.
  SetColours(w.FrameColour, colour::LightGrey);
  for (int row = top + 1; row <= top + w.Height; ++row) {
    PutClipped(left, row, "\xDD");
    PutClipped(right, row, "\xDE");
  }
  SetColours(colour::White, w.FrameColour);
  if (!w.Title.empty()) PutClipped(left, top, w.Title.view());
  if (!w.Footer.empty()) PutClipped(left, bottom, w.Footer.view());
}

// The desktop's own pattern in dark grey on black, one cell below and to the
// right of the window.
void DrawShadow(const WindowRecord& w) {
  CellRect r = CoveredRect(w);
  int right = r.left + r.columns - 2, bottom = r.top + r.rows - 2;  // without the shadow
  std::string_view pattern = Screen().DesktopLine.view();
  SetColours(colour::DarkGrey, colour::Black);
  size_t bandWidth = static_cast<size_t>(std::max(w.Width + (w.Framed ? 1 : 0), 0));
  PutClipped(r.left + 1, bottom + 1, pattern.substr(0, bandWidth));
  if (pattern.empty()) return;
  for (int row = r.top + 1; row <= bottom + 1; ++row) PutClipped(right + 1, row, pattern.substr(0, 1));
}

}  // namespace

void InitWindow(WindowRecord& window) {
  uint8_t* saved = window.SavedRegion;
  uint32_t savedBytes = window.SavedBytes;
  window = WindowRecord{};
  window.SavedRegion = saved;
  window.SavedBytes = savedBytes;
}

void OpenWindow(WindowRecord& window) {
  SaveRegion(window, ClipToScreen(CoveredRect(window)));
  DrawBody(window);
  if (window.Framed) DrawFrame(window);
  if (window.Shadow) DrawShadow(window);
}

void CloseWindow(WindowRecord& window) {
  if (window.SavedRegion == nullptr) return;
  CellRect r = ClipToScreen(CoveredRect(window));
  uint8_t* screen = platform::VideoMemory(Screen().VideoSegment);
  // A record whose placement changed while it was open cannot be put back
  // where it came from; its cells are only released.
  if (screen != nullptr && RegionBytes(r) == window.SavedBytes) {
    size_t rowBytes = static_cast<size_t>(r.columns * 2);
    for (int i = 0; i < r.rows; ++i)
      std::memcpy(CellAt(screen, r.left, r.top + i), window.SavedRegion + static_cast<size_t>(i) * rowBytes,
                  rowBytes);
  }
  platform::HeapFreeMem(window.SavedRegion, window.SavedBytes);
  window.SavedRegion = nullptr;
  window.SavedBytes = 0;
}

}  // namespace console
