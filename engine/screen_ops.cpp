// Screen and input opcodes: desktop, clear screen, title and status rows,
// text at a position, key wait, back to desktop, windows and line input.
#include "base/ascii.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "console/window.h"
#include "engine/handlers.h"
#include "engine/script.h"
#include "engine/variables.h"
#include "platform/platform.h"

namespace engine {

namespace {

constexpr size_t kStatusChars = 79;  // the 80th cell is painted through the BIOS

uint8_t FoldKey(uint8_t key) { return static_cast<uint8_t>(base::UpperChar(static_cast<char>(key))); }

}  // namespace

void OpDesktop() {
  console::ScreenState& screen = console::Screen();
  screen.DesktopLine = NextText();
  screen.TitleRowInUse = false;
  screen.StatusRowInUse = false;
  screen.DesktopFg = NextSignedParam();
  screen.DesktopBg = NextSignedParam();
  CloseAllWindows();
  console::PaintDesktop();
  Interp().DesktopShown = true;
}

void OpClearScreen() {
  CloseAllWindows();
  console::SetColours(console::colour::LightGrey, console::colour::Black);
  platform::ClearScreen();
  console::Screen().TitleRowInUse = false;
  console::Screen().StatusRowInUse = false;
}

void OpTitleLine() {
  console::Screen().TitleRowInUse = true;
  int fg = NextSignedParam();
  int bg = NextSignedParam();
  console::SetColours(fg, bg);
  // 80 blanks leave the cursor on row 2; row 1 is never the last row, so
  // nothing scrolls.
  platform::GotoXY(1, 1);
  platform::WriteText(console::BlankLine.view());
  platform::GotoXY(1, 1);
  platform::WriteText(NextText().view());
}

void OpStatusLine() {
  console::Screen().StatusRowInUse = true;
  int fg = NextSignedParam();
  int bg = NextSignedParam();
  console::SetColours(fg, bg);
  platform::GotoXY(1, 25);
  platform::WriteText(console::BlankLine.view().substr(0, kStatusChars));
  // The last cell takes the status attribute as the screen shows it.
  console::PaintLastCell(' ', 79, 25);
  platform::GotoXY(1, 25);
  platform::WriteText(NextText().view().substr(0, kStatusChars));
}

void OpTextAt() {
  int column = NextParam();
  int row = NextParam();
  platform::GotoXY(column, row);  // off the screen: the text goes where the cursor is
  int fg = NextSignedParam();
  int bg = NextSignedParam();
  console::SetColours(fg, bg);
  platform::WriteText(NextText().view());
}

void OpKeyWait() {
  uint8_t keys[4];
  for (uint8_t& key : keys) key = NextParam();
  // A key byte of 0 matches any extended key; its scan code stays waiting
  // for the next key read.
  for (;;) {
    uint8_t key = FoldKey(platform::ReadKey());
    for (uint8_t wanted : keys) {
      if (key == wanted) {
        Interp().LastKey = key;
        return;
      }
    }
  }
}

void OpBackToDesktop() {
  if (!Interp().DesktopShown) return;
  CloseAllWindows();
  console::PaintDesktop();
}

void OpOpenWindow() {
  InterpreterState& s = Interp();
  if (s.WindowDepth >= kMaxWindows) return;  // a seventh window is not opened; nothing fetched
  ++s.WindowDepth;
  console::WindowRecord& w = s.Windows[static_cast<size_t>(s.WindowDepth)];
  console::InitWindow(w);
  w.X = NextSignedParam();
  w.Y = NextSignedParam();
  w.Width = NextSignedParam();
  w.Height = NextSignedParam();
  w.Colour = static_cast<uint8_t>(NextSignedParam());
  w.FrameColour = static_cast<uint8_t>(NextSignedParam());
  w.Framed = NextParam() == 1;
  w.Shadow = NextParam() == 1;
  w.Title = NextText();
  w.Footer = NextText();
  console::OpenWindow(w);
}

void OpCloseWindow() {
  InterpreterState& s = Interp();
  if (s.WindowDepth <= 0) return;
  CloseWindow(s.Windows[static_cast<size_t>(s.WindowDepth)]);
  --s.WindowDepth;
}

void OpLineInput() {
  console::LineEditorBlock& editor = console::LineEditor();
  editor.EditX = NextSignedParam();
  editor.EditY = NextSignedParam();
  editor.EditWidth = NextSignedParam();
  editor.EditFg = static_cast<uint8_t>(NextSignedParam());
  editor.EditBg = static_cast<uint8_t>(NextSignedParam());
  editor.EditText = NextText();
  uint8_t key = console::EditLine();
  Interp().LastKey = key;
  if (key != platform::kKeyEnter) return;  // ESC keeps the previous $INPUTRESULT
  // The editor pads its text with blanks to the field width.
  base::Text80& result = Vars().InputResult;
  result = editor.EditText;
  while (!result.empty() && result.back() == ' ') result.Truncate(result.size() - 1);
}

}  // namespace engine
