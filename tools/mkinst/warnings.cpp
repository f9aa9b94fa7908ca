/*
 * Walks the entries of a parsed program once, in source order, and reports what would land off the
 * screen or outside its window, along with unknown variable names. Run keeps a stack of the
 * windows opened so far and hands valid instructions to the check for their opcode, so what a text
 * or menu is measured against depends on the entries before it. While that stack is unknown,
 * comparisons with a window are left out and those with the screen go on. Unused labels are looked
 * for after the walk.
 */
#include "tools/mkinst/warnings.h"

#include <array>
#include <cctype>
#include <optional>
#include <set>
#include <string>

#include "base/ascii.h"
#include "base/menu_places.h"
#include "format/opcodes.h"
#include "format/variable_names.h"
#include "tools/mkinst/suggest.h"

namespace mkinst {
namespace {

// Positions count from 1, so the last cell is column 80, row 25. The messages below spell the size
// out and do not follow these constants.
constexpr int kColumns = 80;
constexpr int kRows = 25;

// The names the engine replaces in every text it fetches.
constexpr const auto& kVariables = format::kVariableNames;

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The fewest cells a text can take on the screen: its length with every
// variable name taken out (a variable's value may be empty).
int ShortestLength(std::string_view text) {
  // With $USERVAR1 as a name, "Disk $USERVAR1!" shrinks to "Disk !", 6 cells. After an erase the
  // search goes on at the same place, so a name repeated directly behind is found as well.
  std::string rest(text);
  for (std::string_view name : kVariables)
    for (size_t at = rest.find(name); at != std::string::npos; at = rest.find(name, at)) rest.erase(at, name.size());
  return static_cast<int>(rest.size());
}

// The value of the parameter called `name` of an instruction.
int Param(const Entry& entry, std::string_view name) {
  // The row is dereferenced without a test, so the opcode must have one.
  const format::OpcodeInfo& info = *format::FindOpcodeInfo(entry.opcode);
  for (size_t i = 0; i < info.paramCount && i < entry.params.size(); ++i)
    if (info.params[i].name == name) return entry.params[i].value;
  // A name missing from the row gives 0 and no error, so the strings the callers pass must match
  // the spelling in the opcode table.
  return 0;
}

struct Box {
  // Inclusive cells of the inside, without the frame: column 10 and width 20 give left 10 and
  // right 29.
  int left, top, right, bottom;
  int line;  // where the window was opened
};

class Checker {
 public:
  Checker(const Program& program, Diagnostics& diagnostics) : program_(program), diagnostics_(diagnostics) {}
  void Run();

 private:
  void Warn(int line, std::string message) { diagnostics_.Warning(line, std::move(message)); }
  void Variables(const Entry& entry);
  void Text(const Entry& entry);
  void Window(const Entry& entry);
  void Input(const Entry& entry);
  void Menu(size_t at);
  void Labels();
  // Null means there is nothing to compare with, either because no window is open or because the
  // stack is unknown. The pointer goes into the vector, so it must not be kept across a push or
  // pop.
  const Box* Top() const { return known_ && !windows_.empty() ? &windows_.back() : nullptr; }

  const Program& program_;
  Diagnostics& diagnostics_;
  // The windows open at this point of the source, read from top to bottom;
  // after a label (which a jump may reach with other windows open) they are
  // unknown until the screen is cleared.
  std::vector<Box> windows_;
  // True at the start, when no window has been opened yet.
  bool known_ = true;
};

void Checker::Variables(const Entry& entry) {
  for (size_t i = 0; i < entry.texts.size(); ++i) {
    const std::string& text = entry.texts[i];
    // A text without a recorded line of its own is reported on the line of its instruction.
    int line = i < entry.textLines.size() ? entry.textLines[i] : entry.line;
    for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1)) {
      size_t end = at + 1;
      while (end < text.size() && IsNameChar(text[end])) ++end;
      // A $ must be followed by a letter to count as a name, so a price such as $50 passes without
      // a warning.
      if (end == at + 1 || !(std::isalpha(static_cast<unsigned char>(text[at + 1])))) continue;
      std::string word = text.substr(at, end - at);
      // A known name followed by more letters is replaced all the same
      // ("$USERVAR1TOUR" is the value and TOUR): that may well be meant.
      bool known = false;
      for (std::string_view name : kVariables) known = known || word.compare(0, name.size(), name) == 0;
      if (known) continue;
      // The hints go from exact to general: first the whole word in capitals is a variable
      // ($uservar1), then a near miss from DidYouMean, and failing both the full list.
      std::string upper = base::UpperCase(word);
      std::string hint;
      for (std::string_view name : kVariables)
        if (upper == name) hint = " (variables are written in capitals: " + std::string(name) + ")";
      if (hint.empty()) hint = DidYouMean(word, kVariables);
      if (hint.empty()) {
        hint = " (the variables are";
        for (std::string_view name : kVariables) hint += " " + std::string(name);
        hint += ")";
      }
      Warn(line, "'" + word + "' is not one of the engine's variables and stays in the text as written" + hint);
    }
  }
}

void Checker::Text(const Entry& entry) {
  int column = Param(entry, "column"), row = Param(entry, "row");
  // Measured at its shortest, so a warning about the right edge holds whatever the variables
  // contain.
  int length = ShortestLength(entry.texts.empty() ? std::string_view() : entry.texts[0]);
  if (column < 1 || column > kColumns || row < 1 || row > kRows) {
    Warn(entry.line, "write at column " + std::to_string(column) + ", row " + std::to_string(row) +
                         " is off the 80 x 25 screen");
    return;
  }
  // Column 75 with 10 cells ends in column 84. An empty text gives column - 1 and so cannot run
  // off.
  int last = column + length - 1;
  if (last > kColumns) {
    Warn(entry.line, "the text runs off the screen: it ends in column " + std::to_string(last) + " of 80");
    return;
  }
  const Box* top = Top();
  if (top == nullptr || length == 0) return;
  // The window's edge is tested just for a text that starts inside the top window; one that starts
  // elsewhere on the screen is not compared with it.
  bool inside = column >= top->left && column <= top->right && row >= top->top && row <= top->bottom;
  if (inside && last > top->right)
    Warn(entry.line, "the text runs past the right edge of the window opened on line " + std::to_string(top->line) +
                         ": it ends in column " + std::to_string(last) + ", the window's last column is " +
                         std::to_string(top->right));
}

void Checker::Window(const Entry& entry) {
  int column = Param(entry, "column"), row = Param(entry, "row");
  int width = Param(entry, "width"), height = Param(entry, "height");
  bool framed = Param(entry, "framed") == 1;
  int border = framed ? 1 : 0;
  Box box{column, row, column + width - 1, row + height - 1, entry.line};
  // The frame lies one cell outside the given rectangle. Column 2 and width 78 with a frame cover
  // 1..80 and fit; column 1 and width 80 would cover 0..81.
  int left = box.left - border, top = box.top - border, right = box.right + border, bottom = box.bottom + border;
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows)
    Warn(entry.line, std::string("the window") + (framed ? " with its frame" : "") + " runs off the 80 x 25 screen: it covers columns " +
                         std::to_string(left) + ".." + std::to_string(right) + ", rows " + std::to_string(top) + ".." +
                         std::to_string(bottom));
  // Boxes from before the label are stale and go, but the window opened here is on top whatever
  // lies beneath, so from here on the top is known again.
  if (!known_) windows_.clear();
  known_ = true;
  if (windows_.size() < 6) windows_.push_back(box);
}

void Checker::Input(const Entry& entry) {
  int column = Param(entry, "column"), row = Param(entry, "row"), width = Param(entry, "width");
  // Column 70 with width 12 ends in column 81 and is reported. Open windows play no part in this
  // check.
  if (column < 1 || row < 1 || row > kRows || column + width - 1 > kColumns)
    Warn(entry.line, "the input field runs off the 80 x 25 screen: columns " + std::to_string(column) + ".." +
                         std::to_string(column + width - 1) + " of row " + std::to_string(row));
}

void Checker::Menu(size_t at) {
  const Entry& menu = program_.entries[at];
  int x = Param(menu, "column"), y = Param(menu, "row");
  int width = Param(menu, "width"), height = Param(menu, "height"), gap = Param(menu, "gap");
  bool column = Param(menu, "layout") == 1;
  int items = 0;
  // The items of a menu are the MenuItem entries directly behind it; the first entry with another
  // opcode ends the count.
  for (size_t i = at + 1; i < program_.entries.size() && program_.entries[i].opcode == format::op::MenuItem; ++i) ++items;
  if (items == 0) return;
  // The last button gives the far corner. With x and y as the near one this is the rectangle of
  // the whole menu, so the buttons between need no test of their own.
  const base::ButtonPlace last = base::MenuButtonPlace(x, y, width, height, gap, column, items);
  const int right = last.column + width - 1, bottom = last.row + height - 1;
  std::string where = "columns " + std::to_string(x) + ".." + std::to_string(right) + ", rows " + std::to_string(y) +
                      ".." + std::to_string(bottom);
  if (x < 1 || y < 1 || right > kColumns || bottom > kRows) {
    Warn(menu.line, "the menu's buttons run off the 80 x 25 screen: they cover " + where);
    return;
  }
  const Box* top = Top();
  if (top == nullptr) return;
  // Unlike a text, a menu that starts outside the window is reported too, since all four edges are
  // compared.
  if (x < top->left || y < top->top || right > top->right || bottom > top->bottom)
    Warn(menu.line, "the menu's buttons lie outside the window opened on line " + std::to_string(top->line) +
                        ": they cover " + where + ", the window columns " + std::to_string(top->left) + ".." +
                        std::to_string(top->right) + ", rows " + std::to_string(top->top) + ".." +
                        std::to_string(top->bottom));
}

void Checker::Labels() {
  std::set<std::string> used;
  // Entries are not filtered by kind or validity, so a label named in a rejected instruction still
  // counts as used.
  for (const Entry& entry : program_.entries)
    for (const ParamValue& value : entry.params)
      if (!value.label.empty()) used.insert(value.label);
  for (const auto& [name, label] : program_.labels)
    if (!used.count(name)) Warn(label.line, "label '" + name + "' is never used");
}

void Checker::Run() {
  std::set<int> labelled;
  for (const auto& [name, label] : program_.labels) labelled.insert(label.entryIndex);
  for (size_t i = 0; i < program_.entries.size(); ++i) {
    const Entry& entry = program_.entries[i];
    // Done before the skip below, so a label on an entry that is not checked itself still makes
    // the windows unknown.
    if (labelled.count(static_cast<int>(i))) known_ = false;
    if (entry.kind != EntryKind::Instruction || !entry.valid) continue;
    Variables(entry);
    switch (entry.opcode) {
      case format::op::TextAt: Text(entry); break;
      case format::op::OpenWindow: Window(entry); break;
      case format::op::LineInput: Input(entry); break;
      case format::op::Menu: Menu(i); break;
      case format::op::CloseWindow:
        // A script may close more windows than the walk has seen opening, and pop_back on an empty
        // vector is undefined.
        if (!windows_.empty()) windows_.pop_back();
        break;
      case format::op::Desktop:
      case format::op::ClearScreen:
      case format::op::BackToDesktop:
      case format::op::ShowFile:
        // After these no window counts as open, whichever way the script got here, so the stack is
        // known again.
        windows_.clear();
        known_ = true;
        break;
      default: break;
    }
  }
  Labels();
}

}  // namespace

void CheckWarnings(const Program& program, Diagnostics& diagnostics) { Checker(program, diagnostics).Run(); }

}  // namespace mkinst
