#include "console/line_editor.h"

#include <algorithm>

#include "console/screen.h"
#include "platform/platform.h"

namespace console {

namespace {

LineEditorBlock gBlock;

bool Accepted(uint8_t ch) { return ch >= 32 && ch <= 126; }

// One run of the editor. `width` is the field width as the editor uses it:
// the text (capacity 80) can only ever be padded to 80 cells, and a field
// needs at least one, so the caller's width is taken within 1..80.
class Session {
 public:
  explicit Session(LineEditorBlock& block)
      : b_(block), width_(static_cast<size_t>(std::clamp<int>(block.EditWidth, 1, 80))) {}

  uint8_t Run() {
    while (b_.EditText.size() < width_) b_.EditText.Append(' ');
    SetColours(b_.EditFg, b_.EditBg);
    Redraw();
    ShowCursor();
    uint8_t key = 0;
    do {
      platform::GotoXY(b_.EditX + static_cast<int>(position_) - 1, b_.EditY);
      key = platform::ReadLineKey();
      if (key == platform::kExtendedKey) {
        Extended(platform::ReadLineKey());
      } else if (key != platform::kKeyEnter && key != platform::kKeyEsc) {
        Ordinary(key);
      }
    } while (key != platform::kKeyEnter && key != platform::kKeyEsc);
    HideCursor();
    return key;
  }

 private:
  void Redraw() {
    platform::GotoXY(b_.EditX, b_.EditY);
    platform::WriteText(b_.EditText.view().substr(0, width_));
  }

  // Removes the character under the cursor; the field closes up from the
  // right and stays at least the field width long.
  void DeleteAtCursor() {
    b_.EditText.Erase(position_ - 1, 1);
    b_.EditText.Append(' ');
    Redraw();
  }

  // <Clear> of fed keys and answer rules: the field all blanks and the
  // cursor on its first cell, so that what is typed next replaces the
  // offered text in either mode.
  void Clear() {
    b_.EditText.Clear();
    while (b_.EditText.size() < width_) b_.EditText.Append(' ');
    position_ = 1;
    Redraw();
  }

  void Extended(uint8_t scan) {
    switch (scan) {
      case platform::kScanLeft:
        if (position_ > 1) --position_;
        break;
      case platform::kScanRight:
        if (position_ + 1 <= width_) ++position_;
        break;
      case platform::kScanHome: position_ = 1; break;
      case platform::kScanIns: insert_ = !insert_; break;
      case platform::kScanDel: DeleteAtCursor(); break;
      case platform::kScanClear: Clear(); break;
      default: break;  // no End key, nothing else
    }
  }

  void Ordinary(uint8_t key) {
    if (key == platform::kKeyBackspace) {
      if (position_ > 1) {
        --position_;
        DeleteAtCursor();
      }
      return;
    }
    if (!Accepted(key)) return;
    char ch = static_cast<char>(key);
    if (insert_) {
      b_.EditText.Insert(position_ - 1, std::string_view(&ch, 1));
      b_.EditText.Truncate(width_);
      platform::GotoXY(b_.EditX, b_.EditY);
      platform::WriteText(b_.EditText.view());
    } else {
      platform::WriteChar(key);
      b_.EditText[position_ - 1] = ch;
    }
    // Typing on the last cell keeps the cursor there.
    if (position_ < width_) ++position_;
  }

  LineEditorBlock& b_;
  size_t width_;
  size_t position_ = 1;
  bool insert_ = false;
};

}  // namespace

LineEditorBlock& LineEditor() { return gBlock; }

void ResetLineEditor() { gBlock = LineEditorBlock{}; }

uint8_t EditLine() { return Session(gBlock).Run(); }

}  // namespace console
