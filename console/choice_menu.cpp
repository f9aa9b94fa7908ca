#include "console/choice_menu.h"

#include <algorithm>
#include <array>
#include <limits>

#include "console/screen.h"
#include "console/window.h"
#include "engine/opcodes.h"
#include "engine/script.h"
#include "engine/variables.h"
#include "platform/platform.h"

namespace {

constexpr int kMaxItems = 10;
constexpr uint8_t kLastTargetHigh = 250;  // above: the item has no target
constexpr uint8_t kLastFrameColour = 15;  // above: the highlight has no frame
constexpr uint8_t kColumnLayout = 1;
constexpr uint8_t kRowLayout = 0;


struct MenuItem {
  Text80 Label;
  Text80 Value;
  int16_t Target = -1;
  WindowRecord Button;
};

// The 104's eleven parameters, in fetch order.
struct MenuLayout {
  int8_t column, row, width, height;
  int8_t highlightText, highlightButton, text, button;
  int8_t gap, layout;
  uint8_t highlightFrame;
};

MenuLayout FetchLayout() {
  MenuLayout m{};
  for (int8_t* field : {&m.column, &m.row, &m.width, &m.height, &m.highlightText, &m.highlightButton,
                        &m.text, &m.button, &m.gap, &m.layout})
    *field = NextSignedParam();
  m.highlightFrame = NextParam();
  return m;
}

class Menu {
 public:
  Menu() {
    for (MenuItem& item : items_) InitWindow(item.Button);
  }
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  void Run() {
    layout_ = FetchLayout();
    ReadItems();
    if (count_ == 0) return;  // nothing to choose from: the block is skipped
    PlaceButtons();
    for (int k = 1; k <= count_; ++k) DrawFirst(k);
    Highlight(selected_);
    ChooseWithKeys();
    for (int k = 1; k <= count_; ++k) CloseWindow(Item(k).Button);
    Finish();
  }

 private:
  MenuItem& Item(int k) { return items_[static_cast<size_t>(k - 1)]; }

  // Leaves InstructionPointer on the first instruction that is not a 105.
  void ReadItems() {
    InterpreterState& s = Interp();
    for (;;) {
      s.InstructionPointer = static_cast<int16_t>(s.InstructionPointer + 4);
      if (Decode().opcode != op::MenuItem) return;
      if (count_ == kMaxItems) RangeFault(FaultSite::MenuItems);
      MenuItem& item = Item(++count_);
      item.Label = NextText();
      item.Value = NextText();
      uint8_t high = NextParam();
      uint8_t low = NextParam();
      if (high <= kLastTargetHigh) item.Target = static_cast<int16_t>(image::Base250(high, low));
    }
  }

  // Every button's place, before anything is drawn. A place that does not
  // fit the record's signed 8-bit fields is a range fault.
  void PlaceButtons() {
    int x = layout_.column, y = layout_.row;
    for (int k = 1; k <= count_; ++k) {
      if (x > std::numeric_limits<int8_t>::max() || y > std::numeric_limits<int8_t>::max())
        RangeFault(FaultSite::MenuItems);
      WindowRecord& b = Item(k).Button;
      b.X = static_cast<int8_t>(x);
      b.Y = static_cast<int8_t>(y);
      b.Width = layout_.width;
      b.Height = layout_.height;
      b.Colour = static_cast<uint8_t>(layout_.button);
      b.Framed = false;
      b.Shadow = false;
      if (layout_.layout == kColumnLayout)
        y += layout_.height + layout_.gap;
      else
        x += layout_.width + layout_.gap;
    }
  }

  void WriteLabel(int k, int fg, int bg) {
    MenuItem& item = Item(k);
    SetColours(fg, bg);
    platform::GotoXY(item.Button.X, item.Button.Y + item.Button.Height / 2);
    platform::WriteText(item.Label.view());
  }

  void DrawFirst(int k) {
    MenuItem& item = Item(k);
    OpenWindow(item.Button);
    int c = CentreOffset(item.Button.Width, item.Label);
    if (c > 0) {
      std::string_view blanks = BlankLine.view().substr(0, static_cast<size_t>(c));
      item.Label.Insert(0, blanks);
      item.Label.Append(blanks);
    }
    WriteLabel(k, layout_.text, layout_.button);
  }

  // A button is closed before its look changes and opened again, so that
  // the screen beneath stays intact.
  void Unhighlight(int k) {
    WindowRecord& b = Item(k).Button;
    CloseWindow(b);
    b.Colour = static_cast<uint8_t>(layout_.button);
    b.Framed = false;
    OpenWindow(b);
    WriteLabel(k, layout_.text, layout_.button);
  }

  void Highlight(int k) {
    WindowRecord& b = Item(k).Button;
    CloseWindow(b);
    b.Colour = static_cast<uint8_t>(layout_.highlightButton);
    if (layout_.highlightFrame <= kLastFrameColour) {
      b.FrameColour = layout_.highlightFrame;
      b.Framed = true;
    }
    OpenWindow(b);
    WriteLabel(k, layout_.highlightText, layout_.highlightButton);
  }

  // The two forms of a key are not told apart: after a 0 the scan code is
  // taken like a typed character, so H, P, K and M move the highlight too.
  void ChooseWithKeys() {
    for (;;) {
      uint8_t key = platform::ReadKey();
      if (key == 0) key = platform::ReadKey();
      if (key == platform::kKeyEnter) return;
      int previous = selected_;
      if (layout_.layout == kColumnLayout) {
        if (key == platform::kScanUp) --selected_;
        if (key == platform::kScanDown) ++selected_;
      } else if (layout_.layout == kRowLayout) {
        if (key == platform::kScanRight) ++selected_;
        if (key == platform::kScanLeft) --selected_;
      }
      selected_ = std::clamp(selected_, 1, count_);
      if (selected_ != previous) {
        Unhighlight(previous);
        Highlight(selected_);
      }
    }
  }

  void Finish() {
    InterpreterState& s = Interp();
    const MenuItem& chosen = Item(selected_);
    s.LastKey = platform::kKeyEnter;
    Vars().ChoiceResult = chosen.Value;
    if (chosen.Target < 0) return;
    // Unlike a call, a choice is never refused: at depth 4 it replaces the
    // top return point.
    s.CallDepth = static_cast<int8_t>(std::min(s.CallDepth + 1, 4));
    s.CallStack[static_cast<size_t>(s.CallDepth)] = s.InstructionPointer;
    s.InstructionPointer = static_cast<int16_t>(chosen.Target - 4);
  }

  std::array<MenuItem, kMaxItems> items_;
  MenuLayout layout_{};
  int count_ = 0;
  int selected_ = 1;
};

}  // namespace

void ChoiceMenu() { Menu().Run(); }
