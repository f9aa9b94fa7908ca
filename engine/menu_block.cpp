#include "engine/menu_block.h"

#include <algorithm>
#include <array>

#include "console/choice_menu.h"
#include "engine/script.h"
#include "engine/variables.h"
#include "format/opcodes.h"
#include "platform/platform.h"

namespace engine {

namespace {

constexpr uint8_t kLastTargetHigh = 250;  // above: the item has no target

struct MenuItem {
  base::Text80 Label;
  base::Text80 Value;
  int16_t Target = -1;
};

// The 104's eleven parameters, in fetch order.
console::MenuLayout FetchLayout() {
  console::MenuLayout m;
  for (int8_t* field : {&m.column, &m.row, &m.width, &m.height, &m.highlightText, &m.highlightButton,
                        &m.text, &m.button, &m.gap, &m.layout})
    *field = NextSignedParam();
  m.highlightFrame = NextParam();
  return m;
}

// Leaves InstructionPointer on the first instruction that is not a 105.
int ReadItems(std::array<MenuItem, console::kMaxMenuItems>& items) {
  int count = 0;
  for (;;) {
    if (DecodeNextItem().opcode != format::op::MenuItem) return count;
    if (count == console::kMaxMenuItems) RangeFault(FaultSite::MenuItems);
    MenuItem& item = items[static_cast<size_t>(count++)];
    item.Label = NextText();
    item.Value = NextText();
    uint8_t high = NextParam();
    uint8_t low = NextParam();
    if (high <= kLastTargetHigh) item.Target = static_cast<int16_t>(format::image::Base250(high, low));
  }
}

// Unlike a call, a choice is never refused: at the deepest level it
// replaces the top return point.
void TakeChoice(const MenuItem& chosen) {
  InterpreterState& s = Interp();
  s.LastKey = platform::kKeyEnter;
  Vars().ChoiceResult = chosen.Value;
  if (chosen.Target < 0) return;
  s.CallDepth = static_cast<int8_t>(std::min(s.CallDepth + 1, kMaxCallDepth));
  s.CallStack[static_cast<size_t>(s.CallDepth)] = s.InstructionPointer;
  s.InstructionPointer = static_cast<int16_t>(chosen.Target - 4);
}

}  // namespace

void ChoiceMenu() {
  console::MenuLayout layout = FetchLayout();
  std::array<MenuItem, console::kMaxMenuItems> items;
  int count = ReadItems(items);
  if (count == 0) return;  // nothing to choose from: the block is skipped
  if (!console::MenuFits(layout, count)) RangeFault(FaultSite::MenuItems);
  std::array<base::Text80, console::kMaxMenuItems> labels;
  for (int k = 0; k < count; ++k) labels[static_cast<size_t>(k)] = items[static_cast<size_t>(k)].Label;
  int chosen = console::RunChoiceMenu(layout, std::span(labels.data(), static_cast<size_t>(count)));
  TakeChoice(items[static_cast<size_t>(chosen - 1)]);
}

}  // namespace engine
