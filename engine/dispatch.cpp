/*
 * Maps an opcode byte to its handler with a single array read. The short list kHandlers is spread
 * at compile time over a table of 256 entries, one for each value of a byte, so HandlerFor needs
 * no range check. Opcodes missing from the list keep a null entry, which the caller must test
 * before calling. To add a handler, declare it in engine/handlers.h and give it a line in the
 * list.
 */
#include "engine/dispatch.h"

#include <array>

#include "engine/handlers.h"
#include "format/opcodes.h"

namespace engine {

namespace {

struct HandlerEntry {
  uint8_t opcode;
  OpcodeHandler handler;
};

// One line per opcode the interpreter handles itself. Block processors (66,
// 93, 104) are entered from here too and read their items themselves.
constexpr HandlerEntry kHandlers[] = {
    {format::op::End, &OpEnd},
    {format::op::Call, &OpCall},
    {format::op::Return, &OpReturn},
    {format::op::BranchOnKey, &OpBranchOnKey},
    {format::op::Pause, &OpPause},
    {format::op::Beep, &OpBeep},
    {format::op::ColdRestart, &OpColdRestart},
    {format::op::WarmRestart, &OpWarmRestart},
    {format::op::Desktop, &OpDesktop},
    {format::op::ClearScreen, &OpClearScreen},
    {format::op::TitleLine, &OpTitleLine},
    {format::op::StatusLine, &OpStatusLine},
    {format::op::TextAt, &OpTextAt},
    {format::op::KeyWait, &OpKeyWait},
    {format::op::BackToDesktop, &OpBackToDesktop},
    {format::op::OpenWindow, &OpOpenWindow},
    {format::op::CloseWindow, &OpCloseWindow},
    {format::op::LineInput, &OpLineInput},
    {format::op::BootDrive, &OpBootDrive},
    {format::op::SetUserVar1, &OpSetUserVar1},
    {format::op::SetUserVar2, &OpSetUserVar2},
    {format::op::SetUserVar3, &OpSetUserVar3},
    {format::op::RequiredSpace, &OpRequiredSpace},
    {format::op::CheckSpace, &OpCheckSpace},
    {format::op::DosVersion, &OpDosVersion},
    {format::op::EditBlock, &EditStartupFile},
    {format::op::RunDirect, &OpRunDirect},
    {format::op::RunShell, &OpRunShell},
    {format::op::Menu, &ChoiceMenu},
    {format::op::ShowFile, &OpShowFile},
    {format::op::ViewerText, &OpViewerTextColours},
    {format::op::ViewerPrompt, &OpViewerPromptColours},
    {format::op::CreateLog, &OpCreateLog},
    {format::op::WriteFile, &OpWriteFile},
    {format::op::ChangeDir, &OpChangeDir},
    {format::op::BatchBlock, &FileBatch},
};

// The empty braces set all entries to nullptr before the list is applied. Two lines with the same
// opcode would not clash: the later one replaces the earlier.
constexpr std::array<OpcodeHandler, 256> BuildTable() {
  std::array<OpcodeHandler, 256> table{};
  for (const HandlerEntry& entry : kHandlers) table[entry.opcode] = entry.handler;
  return table;
}

constexpr std::array<OpcodeHandler, 256> kTable = BuildTable();

constexpr bool AllHandledAreOpcodes() {
  for (const HandlerEntry& entry : kHandlers)
    if (!format::IsOpcode(entry.opcode)) return false;
  return true;
}
// A listed opcode that format::IsOpcode does not accept stops the build, rather than leaving a
// handler under a number the format does not have.
static_assert(AllHandledAreOpcodes());

}  // namespace

OpcodeHandler HandlerFor(uint8_t opcode) { return kTable[opcode]; }

}  // namespace engine
