// The OpcodeTable: the 52 opcode values, one named entry each, and what every
// opcode takes from the ParamPool and the TextPool. The interpreter, the
// block processors and the authoring tool all decide an instruction's kind
// through these names, never through literal numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

namespace op {
inline constexpr uint8_t Desktop = 55;
inline constexpr uint8_t ClearScreen = 56;
inline constexpr uint8_t RunDirect = 57;
inline constexpr uint8_t Pause = 58;
inline constexpr uint8_t TitleLine = 59;
inline constexpr uint8_t StatusLine = 60;
inline constexpr uint8_t TextAt = 61;
inline constexpr uint8_t KeyWait = 62;
inline constexpr uint8_t CreateLog = 63;
inline constexpr uint8_t RequiredSpace = 64;
inline constexpr uint8_t CheckSpace = 65;
inline constexpr uint8_t EditBlock = 66;
inline constexpr uint8_t EditAddFirst = 67;
inline constexpr uint8_t EditDisable = 68;
inline constexpr uint8_t EditBackup = 69;
inline constexpr uint8_t EditAddLast = 70;
inline constexpr uint8_t EditPrefix = 71;
inline constexpr uint8_t EditFile = 72;
inline constexpr uint8_t EditPath = 73;
inline constexpr uint8_t EditEnd = 74;
inline constexpr uint8_t Call = 77;
inline constexpr uint8_t Return = 78;
inline constexpr uint8_t BranchOnKey = 79;
inline constexpr uint8_t BackToDesktop = 80;
inline constexpr uint8_t ChangeDir = 81;
inline constexpr uint8_t DosVersion = 82;
inline constexpr uint8_t ColdRestart = 83;
inline constexpr uint8_t WarmRestart = 84;
inline constexpr uint8_t ShowFile = 85;
inline constexpr uint8_t Beep = 86;
inline constexpr uint8_t BootDrive = 87;
inline constexpr uint8_t WriteFile = 88;
inline constexpr uint8_t OpenWindow = 90;
inline constexpr uint8_t CloseWindow = 91;
inline constexpr uint8_t LineInput = 92;
inline constexpr uint8_t BatchBlock = 93;
inline constexpr uint8_t BatchLabel = 94;
inline constexpr uint8_t BatchDir = 95;
inline constexpr uint8_t BatchStatus = 96;
inline constexpr uint8_t BatchCopy = 100;
inline constexpr uint8_t BatchExtract = 101;
inline constexpr uint8_t BatchEnd = 102;
inline constexpr uint8_t Menu = 104;
inline constexpr uint8_t MenuItem = 105;
inline constexpr uint8_t MenuEnd = 106;
inline constexpr uint8_t SetUserVar1 = 110;
inline constexpr uint8_t SetUserVar2 = 111;
inline constexpr uint8_t SetUserVar3 = 112;
inline constexpr uint8_t RunShell = 115;
inline constexpr uint8_t ViewerText = 116;
inline constexpr uint8_t ViewerPrompt = 117;
inline constexpr uint8_t End = 199;
}  // namespace op

// The 52 values, in the table's order.
inline constexpr std::array<uint8_t, 52> OpcodeTable = {
    55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72,
    73, 74, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 90, 91, 92, 93,
    94, 95, 96, 100, 101, 102, 104, 105, 106, 110, 111, 112, 115, 116, 117, 199};

// The script language's word for every opcode, as mkinst reads and dumps
// it; the engine's trace names instructions by the same words.
struct ScriptWordEntry {
  uint8_t value;
  std::string_view word;
};
inline constexpr std::array<ScriptWordEntry, 52> kScriptWords = {{
    {op::Desktop, "desktop"},
    {op::ClearScreen, "clear"},
    {op::RunDirect, "run"},
    {op::Pause, "pause"},
    {op::TitleLine, "title"},
    {op::StatusLine, "status"},
    {op::TextAt, "write"},
    {op::KeyWait, "wait_key"},
    {op::CreateLog, "open_log"},
    {op::RequiredSpace, "need_space"},
    {op::CheckSpace, "check_space"},
    {op::EditBlock, "edit_startup"},
    {op::EditAddFirst, "add_first"},
    {op::EditDisable, "disable"},
    {op::EditBackup, "backup"},
    {op::EditAddLast, "add_last"},
    {op::EditPrefix, "prefix"},
    {op::EditFile, "file"},
    {op::EditPath, "add_path"},
    {op::EditEnd, "end_edit"},
    {op::Call, "call"},
    {op::Return, "return"},
    {op::BranchOnKey, "if_key"},
    {op::BackToDesktop, "back_to_desktop"},
    {op::ChangeDir, "chdir"},
    {op::DosVersion, "need_dos"},
    {op::ColdRestart, "cold_restart"},
    {op::WarmRestart, "warm_restart"},
    {op::ShowFile, "view"},
    {op::Beep, "beep"},
    {op::BootDrive, "boot_drive"},
    {op::WriteFile, "write_file"},
    {op::OpenWindow, "window"},
    {op::CloseWindow, "close_window"},
    {op::LineInput, "input"},
    {op::BatchBlock, "batch"},
    {op::BatchLabel, "volume"},
    {op::BatchDir, "directory"},
    {op::BatchStatus, "status_field"},
    {op::BatchCopy, "copy"},
    {op::BatchExtract, "extract"},
    {op::BatchEnd, "end_batch"},
    {op::Menu, "menu"},
    {op::MenuItem, "item"},
    {op::MenuEnd, "end_menu"},
    {op::SetUserVar1, "set_var1"},
    {op::SetUserVar2, "set_var2"},
    {op::SetUserVar3, "set_var3"},
    {op::RunShell, "shell"},
    {op::ViewerText, "viewer_colours"},
    {op::ViewerPrompt, "prompt_colours"},
    {op::End, "end"},
}};

// "" for a value that names no operation.
constexpr std::string_view ScriptWord(uint8_t value) {
  for (const ScriptWordEntry& entry : kScriptWords)
    if (entry.value == value) return entry.word;
  return {};
}

constexpr bool IsOpcode(uint8_t value) {
  for (uint8_t v : OpcodeTable)
    if (v == value) return true;
  return false;
}

// What one parameter byte (or group of bytes) is, for the authoring tool and
// for the range checks of signed fields.
enum class ParamKind : uint8_t {
  Byte,        // unsigned 0..255 (seconds, pitch, version numbers)
  Signed,      // kept in a signed 8-bit field: 0..127 (coordinates, sizes)
  Colour,      // a colour kept in a signed 8-bit field: 0..127
  Key,         // a key byte
  Flag,        // 1 = true, anything else false
  Target,      // two bytes, base-250 high then low: an instruction offset
  ItemTarget,  // like Target; a high byte above 250 means "no target"
  Digits8,     // eight decimal digits, units first (a byte count)
  LineCount,   // the number of content lines that follow as texts (88)
  FrameColour, // 0..15 gives a highlight frame, above 15 none (104)
};

struct ParamField {
  ParamKind kind;
  std::string_view name;
};

enum class BlockRole : uint8_t { None, Opens, Item, Closes };

struct OpcodeInfo {
  uint8_t value;
  std::string_view name;                 // short descriptive name
  std::array<ParamField, 11> params{};    // in fetch order
  uint8_t paramCount = 0;
  uint8_t textCount = 0;                 // fixed NextText fetches (88: plus its line count)
  uint8_t block = 0;                     // the opcode of the block it belongs to, 0 for none
  BlockRole role = BlockRole::None;
};

// nullptr for a value that names no operation.
const OpcodeInfo* FindOpcodeInfo(uint8_t value);

}  // namespace engine
