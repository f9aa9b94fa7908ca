/*
 * Builds a constant table that describes each script opcode: its name, the parameters and texts it
 * takes, and the block it belongs to. Every row is assembled by one constexpr helper, and the
 * finished table is compared with OpcodeTable during compilation, so the two lists cannot drift
 * apart in value or order. At run time the only entry point is a lookup by opcode value, which
 * hands out pointers into the table.
 */
#include "engine/opcodes.h"

namespace engine {

namespace {

using K = ParamKind;

// The last two arguments are left out for opcodes that stand outside a block. Openers, items and
// closers all pass the opener's value as block, so 100 and 102 both carry 93.
constexpr OpcodeInfo Info(uint8_t value, std::string_view name, std::initializer_list<ParamField> params,
                          uint8_t texts, uint8_t block = 0, BlockRole role = BlockRole::None) {
  // Slots beyond paramCount keep kind Byte and an empty name, so a reader must stop at paramCount
  // rather than look for an end mark.
  OpcodeInfo info{value, name, {}, 0, texts, block, role};
  // paramCount counts fields, not pool bytes: "branch on key" has two fields but takes three
  // bytes, one for the key and two for the target. The menu's eleven fields fill params, and a
  // twelfth would stop the build, because the table is evaluated as a constant.
  for (const ParamField& p : params) info.params[info.paramCount++] = p;
  return info;
}

constexpr ParamField kFg{K::Colour, "fg"};
constexpr ParamField kBg{K::Colour, "bg"};

// Rows must follow OpcodeTable's order. For "write file" the text count of 1 leaves out the
// content lines, whose number is known only from its parameter.
constexpr std::array<OpcodeInfo, 52> kInfos = {{
    Info(op::Desktop, "desktop", {kFg, kBg}, 1),
    Info(op::ClearScreen, "clear screen", {}, 0),
    Info(op::RunDirect, "run program", {}, 1),
    Info(op::Pause, "pause", {{K::Byte, "seconds"}}, 0),
    Info(op::TitleLine, "title line", {kFg, kBg}, 1),
    Info(op::StatusLine, "status line", {kFg, kBg}, 1),
    Info(op::TextAt, "text at position", {{K::Byte, "column"}, {K::Byte, "row"}, kFg, kBg}, 1),
    Info(op::KeyWait, "key wait", {{K::Key, "key1"}, {K::Key, "key2"}, {K::Key, "key3"}, {K::Key, "key4"}}, 0),
    Info(op::CreateLog, "create log", {}, 1),
    Info(op::RequiredSpace, "required space", {{K::Digits8, "bytes"}}, 0),
    Info(op::CheckSpace, "check free space", {}, 1),
    Info(op::EditBlock, "start-up edit block", {}, 0, op::EditBlock, BlockRole::Opens),
    Info(op::EditAddFirst, "add first line", {}, 1, op::EditBlock, BlockRole::Item),
    Info(op::EditDisable, "disable pattern", {}, 1, op::EditBlock, BlockRole::Item),
    Info(op::EditBackup, "backup name", {}, 1, op::EditBlock, BlockRole::Item),
    Info(op::EditAddLast, "add last line", {}, 1, op::EditBlock, BlockRole::Item),
    Info(op::EditPrefix, "disable prefix", {}, 1, op::EditBlock, BlockRole::Item),
    Info(op::EditFile, "file to edit", {}, 1, op::EditBlock, BlockRole::Item),
    Info(op::EditPath, "path addition", {}, 1, op::EditBlock, BlockRole::Item),
    Info(op::EditEnd, "end of edit block", {}, 0, op::EditBlock, BlockRole::Closes),
    Info(op::Call, "call", {{K::Target, "target"}}, 0),
    Info(op::Return, "return", {}, 0),
    Info(op::BranchOnKey, "branch on key", {{K::Key, "key"}, {K::Target, "target"}}, 0),
    Info(op::BackToDesktop, "back to desktop", {}, 0),
    Info(op::ChangeDir, "change directory", {}, 1),
    Info(op::DosVersion, "require DOS version", {{K::Byte, "major"}, {K::Byte, "minor"}}, 0),
    Info(op::ColdRestart, "cold restart", {}, 0),
    Info(op::WarmRestart, "warm restart", {}, 0),
    Info(op::ShowFile, "show file", {}, 1),
    Info(op::Beep, "beep", {{K::Byte, "pitch"}}, 0),
    Info(op::BootDrive, "boot drive", {}, 0),
    Info(op::WriteFile, "write file", {{K::LineCount, "lines"}}, 1),
    Info(op::OpenWindow, "open window",
         {{K::Signed, "column"}, {K::Signed, "row"}, {K::Signed, "width"}, {K::Signed, "height"},
          {K::Colour, "body"}, {K::Colour, "frame"}, {K::Flag, "framed"}, {K::Flag, "shadow"}},
         2),
    Info(op::CloseWindow, "close window", {}, 0),
    Info(op::LineInput, "line input",
         {{K::Signed, "column"}, {K::Signed, "row"}, {K::Signed, "width"}, kFg, kBg}, 1),
    Info(op::BatchBlock, "file batch block", {}, 0, op::BatchBlock, BlockRole::Opens),
    Info(op::BatchLabel, "volume label", {}, 1, op::BatchBlock, BlockRole::Item),
    Info(op::BatchDir, "destination directory", {}, 1, op::BatchBlock, BlockRole::Item),
    Info(op::BatchStatus, "status field",
         {{K::Signed, "column"}, {K::Signed, "row"}, kFg, kBg}, 0, op::BatchBlock, BlockRole::Item),
    Info(op::BatchCopy, "copy files", {}, 1, op::BatchBlock, BlockRole::Item),
    Info(op::BatchExtract, "extract archive", {}, 1, op::BatchBlock, BlockRole::Item),
    Info(op::BatchEnd, "end of file batch", {}, 0, op::BatchBlock, BlockRole::Closes),
    Info(op::Menu, "choice menu",
         {{K::Signed, "column"}, {K::Signed, "row"}, {K::Signed, "width"}, {K::Signed, "height"},
          {K::Colour, "hitext"}, {K::Colour, "hibutton"}, {K::Colour, "text"}, {K::Colour, "button"},
          {K::Signed, "gap"}, {K::Signed, "layout"}, {K::FrameColour, "hiframe"}},
         0, op::Menu, BlockRole::Opens),
    Info(op::MenuItem, "menu item", {{K::ItemTarget, "target"}}, 2, op::Menu, BlockRole::Item),
    Info(op::MenuEnd, "end of menu", {}, 0, op::Menu, BlockRole::Closes),
    Info(op::SetUserVar1, "set $USERVAR1", {}, 1),
    Info(op::SetUserVar2, "set $USERVAR2", {}, 1),
    Info(op::SetUserVar3, "set $USERVAR3", {}, 1),
    Info(op::RunShell, "run through shell", {}, 1),
    Info(op::ViewerText, "viewer text colours", {kFg, kBg}, 0),
    Info(op::ViewerPrompt, "viewer prompt colours", {kFg, kBg}, 0),
    Info(op::End, "end", {}, 0),
}};

// Compares values only; a wrong name, parameter list or block still compiles. A forgotten row
// leaves a zero value at the end, which differs from 199 and fails.
constexpr bool TableMatchesOpcodes() {
  for (size_t i = 0; i < kInfos.size(); ++i)
    if (kInfos[i].value != OpcodeTable[i]) return false;
  return true;
}
static_assert(TableMatchesOpcodes(), "opcode infos out of step with OpcodeTable");

}  // namespace

const OpcodeInfo* FindOpcodeInfo(uint8_t value) {
  // Values have gaps, so they cannot serve as an index: 77 sits at index 20, and 75 matches no
  // row. The returned pointer stays valid for the whole run.
  for (const OpcodeInfo& info : kInfos)
    if (info.value == value) return &info;
  return nullptr;
}

}  // namespace engine
