#include "engine/dispatch.h"

#include <array>

#include "engine/handlers.h"
#include "engine/opcodes.h"

namespace engine {

namespace {

struct HandlerEntry {
  uint8_t opcode;
  OpcodeHandler handler;
};

// One line per opcode the interpreter handles itself. Block processors (66,
// 93, 104) are entered from here too and read their items themselves.
constexpr HandlerEntry kHandlers[] = {
    {op::End, &OpEnd},
    {op::Call, &OpCall},
    {op::Return, &OpReturn},
    {op::BranchOnKey, &OpBranchOnKey},
    {op::Pause, &OpPause},
    {op::Beep, &OpBeep},
    {op::ColdRestart, &OpColdRestart},
    {op::WarmRestart, &OpWarmRestart},
    {op::Desktop, &OpDesktop},
    {op::ClearScreen, &OpClearScreen},
    {op::TitleLine, &OpTitleLine},
    {op::StatusLine, &OpStatusLine},
    {op::TextAt, &OpTextAt},
    {op::KeyWait, &OpKeyWait},
    {op::BackToDesktop, &OpBackToDesktop},
    {op::OpenWindow, &OpOpenWindow},
    {op::CloseWindow, &OpCloseWindow},
    {op::LineInput, &OpLineInput},
    {op::BootDrive, &OpBootDrive},
    {op::SetUserVar1, &OpSetUserVar1},
    {op::SetUserVar2, &OpSetUserVar2},
    {op::SetUserVar3, &OpSetUserVar3},
    {op::RequiredSpace, &OpRequiredSpace},
    {op::CheckSpace, &OpCheckSpace},
    {op::DosVersion, &OpDosVersion},
    {op::EditBlock, &EditStartupFile},
    {op::RunDirect, &OpRunDirect},
    {op::RunShell, &OpRunShell},
    {op::Menu, &ChoiceMenu},
    {op::ShowFile, &OpShowFile},
    {op::ViewerText, &OpViewerTextColours},
    {op::ViewerPrompt, &OpViewerPromptColours},
    {op::CreateLog, &OpCreateLog},
    {op::WriteFile, &OpWriteFile},
    {op::ChangeDir, &OpChangeDir},
    {op::BatchBlock, &FileBatch},
};

constexpr std::array<OpcodeHandler, 256> BuildTable() {
  std::array<OpcodeHandler, 256> table{};
  for (const HandlerEntry& entry : kHandlers) table[entry.opcode] = entry.handler;
  return table;
}

constexpr std::array<OpcodeHandler, 256> kTable = BuildTable();

constexpr bool AllHandledAreOpcodes() {
  for (const HandlerEntry& entry : kHandlers)
    if (!IsOpcode(entry.opcode)) return false;
  return true;
}
static_assert(AllHandledAreOpcodes());

}  // namespace

OpcodeHandler HandlerFor(uint8_t opcode) { return kTable[opcode]; }

}  // namespace engine
