/*
 * Shows a set of buttons as windows, lets the arrow keys move a highlight among them and returns
 * the number of the button on which ENTER was pressed. A Menu serves one run: its constructor
 * copies the labels, then Run places and draws the buttons, highlights the first, reads keys and
 * closes the windows. MenuFits works out places the way the drawing does, so a layout can be
 * checked beforehand.
 */
#include "console/choice_menu.h"

#include <algorithm>
#include <array>
#include <limits>

#include "base/menu_places.h"
#include "console/screen.h"
#include "console/window.h"
#include "platform/platform.h"

namespace console {

namespace {

constexpr uint8_t kLastFrameColour = 15;  // above: the highlight has no frame
constexpr int8_t kColumnLayout = 1;
constexpr int8_t kRowLayout = 0;

base::ButtonPlace PlaceOf(const MenuLayout& layout, int k) {
  return base::MenuButtonPlace(layout.column, layout.row, layout.width, layout.height, layout.gap,
                               layout.layout == kColumnLayout, k);
}

struct Button {
  base::Text80 Label;
  WindowRecord Window;
};

class Menu {
 public:
  Menu(const MenuLayout& layout, std::span<const base::Text80> labels)
      : layout_(layout), count_(static_cast<int>(std::min<size_t>(labels.size(), kMaxMenuItems))) {
    // The labels are copied because DrawFirst pads them in place; the caller's texts stay as they
    // were. Labels past kMaxMenuItems are left out.
    for (int k = 1; k <= count_; ++k) {
      InitWindow(Item(k).Window);
      Item(k).Label = labels[static_cast<size_t>(k - 1)];
    }
  }
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  int Run() {
    PlaceButtons();
    for (int k = 1; k <= count_; ++k) DrawFirst(k);
    Highlight(selected_);
    ChooseWithKeys();
    for (int k = 1; k <= count_; ++k) CloseWindow(Item(k).Window);
    return selected_;
  }

 private:
  Button& Item(int k) { return buttons_[static_cast<size_t>(k - 1)]; }

  void PlaceButtons() {
    for (int k = 1; k <= count_; ++k) {
      const base::ButtonPlace place = PlaceOf(layout_, k);
      WindowRecord& b = Item(k).Window;
      // The casts keep the value only for places up to 127, the limit MenuFits tests.
      b.X = static_cast<int8_t>(place.column);
      b.Y = static_cast<int8_t>(place.row);
      b.Width = layout_.width;
      b.Height = layout_.height;
      b.Colour = static_cast<uint8_t>(layout_.button);
      b.Framed = false;
      b.Shadow = false;
    }
  }

  void WriteLabel(int k, int fg, int bg) {
    Button& item = Item(k);
    SetColours(fg, bg);
    // Half the height, rounded down, picks the middle row: height 3 writes on Y + 1, height 1 on Y
    // itself.
    platform::GotoXY(item.Window.X, item.Window.Y + item.Window.Height / 2);
    platform::WriteText(item.Label.view());
  }

  // Pads the label for good with equal blanks on both sides: an offset of 3 adds 3 before and 3
  // after. Call it once per button, as a second call would start from the padded label; later
  // redraws use WriteLabel alone.
  void DrawFirst(int k) {
    Button& item = Item(k);
    OpenWindow(item.Window);
    int c = CentreOffset(item.Window.Width, item.Label);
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
    WindowRecord& b = Item(k).Window;
    CloseWindow(b);
    b.Colour = static_cast<uint8_t>(layout_.button);
    b.Framed = false;
    OpenWindow(b);
    WriteLabel(k, layout_.text, layout_.button);
  }

  void Highlight(int k) {
    WindowRecord& b = Item(k).Window;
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
      // The highlight stops at either end instead of wrapping round: with 4 buttons, 5 becomes 4
      // again, equals previous, and nothing is redrawn.
      selected_ = std::clamp(selected_, 1, count_);
      if (selected_ != previous) {
        Unhighlight(previous);
        Highlight(selected_);
      }
    }
  }

  std::array<Button, kMaxMenuItems> buttons_;
  MenuLayout layout_;
  int count_;
  int selected_ = 1;
};

}  // namespace

bool MenuFits(const MenuLayout& layout, int count) {
  for (int k = 1; k <= count; ++k) {
    const base::ButtonPlace place = PlaceOf(layout, k);
    if (place.column > std::numeric_limits<int8_t>::max() || place.row > std::numeric_limits<int8_t>::max())
      return false;
  }
  return true;
}

int RunChoiceMenu(const MenuLayout& layout, std::span<const base::Text80> labels) {
  // Menu needs at least one button, since it highlights button 1 and clamps to 1..count_. A result
  // of 0 therefore means there was nothing to choose from.
  if (labels.empty()) return 0;
  return Menu(layout, labels).Run();
}

}  // namespace console
