// The 66 block reader: reads the instructions after the 66 up to the
// closing 74, hands each item to the start-up file edit in the script's
// order, and leaves InstructionPointer on the 74, so that the interpreter's
// step resumes behind it. Any other instruction inside the block is passed
// over and not run.
#include <optional>
#include <vector>

#include "actions/startup_edit.h"
#include "engine/handlers.h"
#include "engine/program_start_end.h"
#include "engine/script.h"
#include "format/opcodes.h"

namespace engine {
namespace {

struct ItemOpcode {
  uint8_t opcode;
  actions::EditStep step;
};

constexpr ItemOpcode kItems[] = {
    {format::op::EditAddFirst, actions::EditStep::AddFirst}, {format::op::EditDisable, actions::EditStep::Disable},
    {format::op::EditBackup, actions::EditStep::Backup},     {format::op::EditAddLast, actions::EditStep::AddLast},
    {format::op::EditPrefix, actions::EditStep::Prefix},     {format::op::EditFile, actions::EditStep::File},
    {format::op::EditPath, actions::EditStep::PathAddition},
};

std::optional<actions::EditStep> StepFor(uint8_t opcode) {
  for (const ItemOpcode& item : kItems)
    if (item.opcode == opcode) return item.step;
  return std::nullopt;
}

}  // namespace

void EditStartupFile() {
  std::vector<actions::EditItem> items;
  for (;;) {
    uint8_t opcode = DecodeNextItem().opcode;
    if (opcode == format::op::EditEnd) break;
    if (std::optional<actions::EditStep> step = StepFor(opcode)) items.push_back({*step, NextText().str()});
  }
  if (actions::EditStartupFile(items) == actions::Outcome::Quit) FatalExit();
}

}  // namespace engine
