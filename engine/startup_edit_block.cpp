// The 66 block reader: reads the instructions after the 66 up to the
// closing 74, hands each item to the start-up file edit in the script's
// order, and leaves InstructionPointer on the 74, so that the interpreter's
// step resumes behind it. Any other instruction inside the block is passed
// over and not run.
#include <optional>
#include <vector>

#include "actions/startup_edit.h"
#include "engine/handlers.h"
#include "engine/opcodes.h"
#include "engine/script.h"
#include "engine/program_start_end.h"

namespace engine {
namespace {

struct ItemOpcode {
  uint8_t opcode;
  actions::EditStep step;
};

constexpr ItemOpcode kItems[] = {
    {op::EditAddFirst, actions::EditStep::AddFirst}, {op::EditDisable, actions::EditStep::Disable},
    {op::EditBackup, actions::EditStep::Backup},     {op::EditAddLast, actions::EditStep::AddLast},
    {op::EditPrefix, actions::EditStep::Prefix},     {op::EditFile, actions::EditStep::File},
    {op::EditPath, actions::EditStep::PathAddition},
};

std::optional<actions::EditStep> StepFor(uint8_t opcode) {
  for (const ItemOpcode& item : kItems)
    if (item.opcode == opcode) return item.step;
  return std::nullopt;
}

}  // namespace

void EditStartupFile() {
  InterpreterState& s = Interp();
  std::vector<actions::EditItem> items;
  // A block without a 74 runs on to the end of the table, where the decode
  // is a range fault.
  for (;;) {
    s.InstructionPointer = static_cast<int16_t>(s.InstructionPointer + 4);
    uint8_t opcode = Decode().opcode;
    if (opcode == op::EditEnd) break;
    if (std::optional<actions::EditStep> step = StepFor(opcode)) items.push_back({*step, NextText().str()});
  }
  if (actions::EditStartupFile(items) == actions::Outcome::Quit) FatalExit();
}

}  // namespace engine
