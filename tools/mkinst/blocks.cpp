#include "tools/mkinst/blocks.h"

#include <algorithm>
#include <string>

#include "base/menu_places.h"
#include "format/opcodes.h"

namespace mkinst {
namespace {

constexpr int kMenuItemLimit = 10;
constexpr int kEditLineLimit = 4;  // lines added first or last, disable patterns
// A button's column and row are signed bytes at run time: a menu whose
// buttons reach past this stops with a range fault every time it is shown.
constexpr int kLargestButtonPosition = 127;
constexpr int kColumnLayout = 1;  // any other layout value places the buttons in a row

// The menu's parameters, in fetch order, that place its buttons.
enum MenuParam : size_t { kColumn = 0, kRow = 1, kWidth = 2, kHeight = 3, kGap = 8, kLayout = 9, kMenuParams = 11 };

std::string Word(uint8_t opcode) { return std::string(format::ScriptWord(opcode)); }

std::string BlockName(uint8_t opener) {
  return opener == format::op::EditBlock ? "an edit_startup block" : opener == format::op::BatchBlock ? "a batch block" : "a menu";
}

// The word of the instruction that closes the block `opener` opens.
std::string Closer(uint8_t opener) {
  for (const format::OpcodeInfo& info : format::kOpcodes)
    if (info.block == opener && info.role == format::BlockRole::Closes) return std::string(info.word);
  return {};
}

class BlockChecker {
 public:
  explicit BlockChecker(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}
  void Step(const Entry& entry);
  void Finish();

 private:
  bool InMenu(const Entry& entry);
  void InEditOrBatch(const Entry& entry, const format::OpcodeInfo& info);
  void TopLevel(const Entry& entry, const format::OpcodeInfo& info);
  void Close() { open_ = 0; }
  void CheckButtonPlaces();

  Diagnostics& diagnostics_;
  uint8_t open_ = 0;  // opcode of the open block, 0 for none
  int openLine_ = 0;
  const Entry* menu_ = nullptr;  // the open menu's own entry
  int items_ = 0;
  bool rawInMenu_ = false;
  bool namesFile_ = false;
  int addFirst_ = 0, disable_ = 0, addLast_ = 0;
};

void BlockChecker::Step(const Entry& entry) {
  if (open_ == format::op::Menu && InMenu(entry)) return;
  if (entry.kind == EntryKind::Raw) return;
  const format::OpcodeInfo& info = *format::FindOpcodeInfo(entry.opcode);
  if (open_ == format::op::EditBlock || open_ == format::op::BatchBlock) {
    InEditOrBatch(entry, info);
    return;
  }
  TopLevel(entry, info);
}

// Returns true when the entry belongs to the menu.
bool BlockChecker::InMenu(const Entry& entry) {
  if (entry.kind == EntryKind::Raw) {
    if (!rawInMenu_) diagnostics_.Error(openLine_, "a .raw entry cannot stand among a menu's items");
    rawInMenu_ = true;
    return true;
  }
  if (entry.opcode == format::op::MenuItem) {
    if (++items_ == kMenuItemLimit + 1) diagnostics_.Error(entry.line, "a menu holds at most 10 items");
    return true;
  }
  if (entry.opcode == format::op::MenuEnd) {
    if (items_ == 0) diagnostics_.Error(openLine_, "a menu needs at least one item");
    CheckButtonPlaces();
    Close();
    return true;
  }
  diagnostics_.Error(openLine_, "menu is not closed by end_menu after its items");
  CheckButtonPlaces();
  Close();
  return false;
}

// The buttons stand one after another from the menu's column and row, each
// width + gap (a row) or height + gap (a column) after the one before.
void BlockChecker::CheckButtonPlaces() {
  if (menu_ == nullptr || !menu_->valid || menu_->params.size() < kMenuParams) return;
  const auto param = [this](MenuParam i) { return menu_->params[i].value; };
  const bool column = param(kLayout) == kColumnLayout;
  for (int k = 1; k <= std::min(items_, kMenuItemLimit); ++k) {
    const base::ButtonPlace place = base::MenuButtonPlace(param(kColumn), param(kRow), param(kWidth),
                                                          param(kHeight), param(kGap), column, k);
    if (place.column > kLargestButtonPosition || place.row > kLargestButtonPosition) {
      diagnostics_.Error(openLine_, "button " + std::to_string(k) + " of the menu would stand at " +
                                        (column ? "row " + std::to_string(place.row)
                                                : "column " + std::to_string(place.column)) +
                                        ": a position above 127 stops the run with a range fault");
      return;
    }
  }
}

void BlockChecker::InEditOrBatch(const Entry& entry, const format::OpcodeInfo& info) {
  if (info.block != open_ || info.role == format::BlockRole::Opens) {
    // Inside the block the engine would pass over it, a second opener of the
    // same block too. Most often the block's closer is missing, so the rest
    // of the script is checked as if the block had ended here.
    diagnostics_.Error(entry.line, Word(entry.opcode) + " inside " + BlockName(open_) + " (line " +
                                       std::to_string(openLine_) + ") would never run");
    diagnostics_.Error(openLine_, Word(open_) + " is not closed by " + Closer(open_) + " before line " +
                                      std::to_string(entry.line));
    Close();
    TopLevel(entry, info);
    return;
  }
  if (info.role == format::BlockRole::Closes) {
    if (open_ == format::op::EditBlock && !namesFile_)
      diagnostics_.Error(openLine_, "the edit_startup block names no file to edit (file \"C:\\AUTOEXEC.BAT\")");
    Close();
    return;
  }
  int* count = entry.opcode == format::op::EditAddFirst ? &addFirst_
               : entry.opcode == format::op::EditDisable ? &disable_
               : entry.opcode == format::op::EditAddLast ? &addLast_
                                                 : nullptr;
  if (count != nullptr && ++*count == kEditLineLimit + 1)
    diagnostics_.Error(entry.line, "an edit_startup block uses at most 4 " + Word(entry.opcode) +
                                       " instructions; this one would be ignored");
  if (entry.opcode == format::op::EditFile) namesFile_ = true;
}

void BlockChecker::TopLevel(const Entry& entry, const format::OpcodeInfo& info) {
  if (info.role == format::BlockRole::Opens) {
    open_ = entry.opcode;
    openLine_ = entry.line;
    menu_ = entry.opcode == format::op::Menu ? &entry : nullptr;
    items_ = 0;
    rawInMenu_ = false;
    namesFile_ = false;
    addFirst_ = disable_ = addLast_ = 0;
    return;
  }
  if (info.role == format::BlockRole::Item || info.role == format::BlockRole::Closes)
    diagnostics_.Error(entry.line, Word(entry.opcode) + " belongs inside " + BlockName(info.block) + " (" +
                                       Word(info.block) + " ... " + Closer(info.block) + ")");
}

void BlockChecker::Finish() {
  if (open_ == 0) return;
  if (open_ == format::op::Menu) {
    if (items_ == 0) diagnostics_.Error(openLine_, "a menu needs at least one item");
    CheckButtonPlaces();
    diagnostics_.Error(openLine_, "menu is not closed by end_menu after its items");
    return;
  }
  diagnostics_.Error(openLine_, Word(open_) + " is not closed by " + Closer(open_));
}

}  // namespace

void CheckBlocks(const Program& program, Diagnostics& diagnostics) {
  BlockChecker checker(diagnostics);
  for (const Entry& entry : program.entries) checker.Step(entry);
  checker.Finish();
}

}  // namespace mkinst
