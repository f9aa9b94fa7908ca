// The OpcodeTable: one constexpr row per instruction of the script format,
// holding everything the program knows of it: its opcode value and place in
// the table, its script word, what it takes from the ParamPool (kinds, names
// and the values a script may leave out) and from the TextPool (names, which
// may be left out), its block, and a short descriptive name the compiler
// shows in its help. The interpreter, the block readers, the trace, the
// authoring tool and the tests' generators all decide an instruction's kind
// through these rows, never through literal numbers.
//
// Adding an instruction: its named value in `op`, its row in kOpcodes (rows
// in ascending value), and in the engine one dispatch line and its handler.
// The language reference shows it in an example, and the tests' script
// generator, written from the reference, learns it: their tests hold both
// to every opcode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace format {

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

// What one parameter byte (or group of bytes) is, for the authoring tool and
// for the range checks of signed fields.
enum class ParamKind : uint8_t {
  Byte,        // unsigned 0..255 (seconds, pitch, version numbers)
  Signed,      // kept in a signed 8-bit field: 0..127 (coordinates, sizes)
  Layout,      // like Signed; 1 lays the buttons out in a column, 0 in a row (104)
  Colour,      // a colour kept in a signed 8-bit field: 0..127
  Key,         // a key byte
  Flag,        // 1 = true, anything else false
  Target,      // two bytes, base-250 high then low: an instruction offset
  ItemTarget,  // like Target; a high byte above 250 means "no target"
  Digits8,     // eight decimal digits, units first (a byte count)
  LineCount,   // the number of content lines that follow as texts (88)
  FrameColour, // 0..15 gives a highlight frame, above 15 none (104)
};

// How many ParamPool bytes one parameter of `kind` takes.
constexpr size_t ParamWidth(ParamKind kind) {
  return kind == ParamKind::Target || kind == ParamKind::ItemTarget ? 2 : kind == ParamKind::Digits8 ? 8 : 1;
}

// The value of a parameter a script must give.
inline constexpr int32_t kRequired = INT32_MIN;

struct ParamField {
  ParamKind kind;
  std::string_view name;
  int32_t fallback = kRequired;  // the value taken when a script leaves it out
};

struct TextField {
  std::string_view name;
  bool optional = false;  // left out, it is "" (only after the required ones)
};

enum class BlockRole : uint8_t { None, Opens, Item, Closes };

struct OpcodeInfo {
  uint8_t value = 0;
  std::string_view word;                // the script language's word; the trace and the dump use it too
  std::string_view name;                // short descriptive name
  std::array<ParamField, 11> params{};  // in fetch order
  uint8_t paramCount = 0;
  std::array<TextField, 2> texts{};     // fixed NextText fetches, in order (88: plus its line count)
  uint8_t textCount = 0;
  uint8_t requiredTexts = 0;            // texts after these may be left out
  uint8_t block = 0;                    // the opcode of the block it belongs to, 0 for none
  BlockRole role = BlockRole::None;
};

namespace rows {

using K = ParamKind;

constexpr OpcodeInfo Row(uint8_t value, std::string_view word, std::string_view name,
                         std::initializer_list<ParamField> params = {}, std::initializer_list<TextField> texts = {},
                         uint8_t block = 0, BlockRole role = BlockRole::None) {
  OpcodeInfo info{value, word, name, {}, 0, {}, 0, 0, block, role};
  for (const ParamField& p : params) info.params[info.paramCount++] = p;
  for (const TextField& t : texts) {
    if (!t.optional && info.requiredTexts == info.textCount) ++info.requiredTexts;
    info.texts[info.textCount++] = t;
  }
  return info;
}

inline constexpr ParamField kFg{K::Colour, "fg"};
inline constexpr ParamField kBg{K::Colour, "bg"};
inline constexpr uint8_t kEdit = op::EditBlock;
inline constexpr uint8_t kBatch = op::BatchBlock;
inline constexpr uint8_t kMenu = op::Menu;
inline constexpr BlockRole kOpens = BlockRole::Opens;
inline constexpr BlockRole kItem = BlockRole::Item;
inline constexpr BlockRole kCloses = BlockRole::Closes;

}  // namespace rows

// The rows, in the table's order.
inline constexpr std::array kOpcodes = [] {
  using namespace rows;
  return std::array{
      Row(op::Desktop, "desktop", "desktop", {kFg, kBg}, {{"fill"}}),
      Row(op::ClearScreen, "clear", "clear screen"),
      Row(op::RunDirect, "run", "run program", {}, {{"command"}}),
      Row(op::Pause, "pause", "pause", {{K::Byte, "seconds"}}),
      Row(op::TitleLine, "title", "title line", {kFg, kBg}, {{"text"}}),
      Row(op::StatusLine, "status", "status line", {kFg, kBg}, {{"text"}}),
      Row(op::TextAt, "write", "text at position", {{K::Byte, "column"}, {K::Byte, "row"}, kFg, kBg}, {{"text"}}),
      Row(op::KeyWait, "wait_key", "key wait",
          {{K::Key, "key1"}, {K::Key, "key2", 0}, {K::Key, "key3", 0}, {K::Key, "key4", 0}}),
      Row(op::CreateLog, "open_log", "create log", {}, {{"file"}}),
      Row(op::RequiredSpace, "need_space", "required space", {{K::Digits8, "bytes"}}),
      Row(op::CheckSpace, "check_space", "check free space", {}, {{"path"}}),
      Row(op::EditBlock, "edit_startup", "start-up edit block", {}, {}, kEdit, kOpens),
      Row(op::EditAddFirst, "add_first", "add first line", {}, {{"line"}}, kEdit, kItem),
      Row(op::EditDisable, "disable", "disable pattern", {}, {{"pattern"}}, kEdit, kItem),
      Row(op::EditBackup, "backup", "backup name", {}, {{"file"}}, kEdit, kItem),
      Row(op::EditAddLast, "add_last", "add last line", {}, {{"line"}}, kEdit, kItem),
      Row(op::EditPrefix, "prefix", "disable prefix", {}, {{"text"}}, kEdit, kItem),
      Row(op::EditFile, "file", "file to edit", {}, {{"file"}}, kEdit, kItem),
      Row(op::EditPath, "add_path", "path addition", {}, {{"dir"}}, kEdit, kItem),
      Row(op::EditEnd, "end_edit", "end of edit block", {}, {}, kEdit, kCloses),
      Row(op::Call, "call", "call", {{K::Target, "target"}}),
      Row(op::Return, "return", "return"),
      Row(op::BranchOnKey, "if_key", "branch on key", {{K::Key, "key"}, {K::Target, "target"}}),
      Row(op::BackToDesktop, "back_to_desktop", "back to desktop"),
      Row(op::ChangeDir, "chdir", "change directory", {}, {{"path"}}),
      Row(op::DosVersion, "need_dos", "require DOS version", {{K::Byte, "major"}, {K::Byte, "minor"}}),
      Row(op::ColdRestart, "cold_restart", "cold restart"),
      Row(op::WarmRestart, "warm_restart", "warm restart"),
      Row(op::ShowFile, "view", "show file", {}, {{"file"}}),
      Row(op::Beep, "beep", "beep", {{K::Byte, "pitch"}}),
      Row(op::BootDrive, "boot_drive", "boot drive"),
      Row(op::WriteFile, "write_file", "write file", {{K::LineCount, "lines"}}, {{"file"}}),
      Row(op::OpenWindow, "window", "open window",
          {{K::Signed, "column"}, {K::Signed, "row"}, {K::Signed, "width"}, {K::Signed, "height"},
           {K::Colour, "body"}, {K::Colour, "frame"}, {K::Flag, "framed", 0}, {K::Flag, "shadow", 0}},
          {{"title", true}, {"footer", true}}),
      Row(op::CloseWindow, "close_window", "close window"),
      Row(op::LineInput, "input", "line input",
          {{K::Signed, "column"}, {K::Signed, "row"}, {K::Signed, "width"}, kFg, kBg}, {{"initial"}}),
      Row(op::BatchBlock, "batch", "file batch block", {}, {}, kBatch, kOpens),
      Row(op::BatchLabel, "volume", "volume label", {}, {{"label"}}, kBatch, kItem),
      Row(op::BatchDir, "directory", "destination directory", {}, {{"dir"}}, kBatch, kItem),
      Row(op::BatchStatus, "status_field", "status field", {{K::Signed, "column"}, {K::Signed, "row"}, kFg, kBg},
          {}, kBatch, kItem),
      Row(op::BatchCopy, "copy", "copy files", {}, {{"source"}}, kBatch, kItem),
      Row(op::BatchExtract, "extract", "extract archive", {}, {{"archive"}}, kBatch, kItem),
      Row(op::BatchEnd, "end_batch", "end of file batch", {}, {}, kBatch, kCloses),
      Row(op::Menu, "menu", "choice menu",
          {{K::Signed, "column"}, {K::Signed, "row"}, {K::Signed, "width"}, {K::Signed, "height"},
           {K::Colour, "hitext"}, {K::Colour, "hibutton"}, {K::Colour, "text"}, {K::Colour, "button"},
           {K::Signed, "gap"}, {K::Layout, "layout"}, {K::FrameColour, "hiframe", 255}},
          {}, kMenu, kOpens),
      Row(op::MenuItem, "item", "menu item", {{K::ItemTarget, "target", -1}}, {{"label"}, {"value"}}, kMenu, kItem),
      Row(op::MenuEnd, "end_menu", "end of menu", {}, {}, kMenu, kCloses),
      Row(op::SetUserVar1, "set_var1", "set $USERVAR1", {}, {{"value"}}),
      Row(op::SetUserVar2, "set_var2", "set $USERVAR2", {}, {{"value"}}),
      Row(op::SetUserVar3, "set_var3", "set $USERVAR3", {}, {{"value"}}),
      Row(op::RunShell, "shell", "run through shell", {}, {{"command"}}),
      Row(op::ViewerText, "viewer_colours", "viewer text colours", {kFg, kBg}),
      Row(op::ViewerPrompt, "prompt_colours", "viewer prompt colours", {kFg, kBg}),
      Row(op::End, "end", "end"),
  };
}();

// The opcode values, in the table's order.
inline constexpr std::array<uint8_t, kOpcodes.size()> OpcodeTable = [] {
  std::array<uint8_t, kOpcodes.size()> values{};
  for (size_t i = 0; i < kOpcodes.size(); ++i) values[i] = kOpcodes[i].value;
  return values;
}();

// nullptr for a value that names no operation.
constexpr const OpcodeInfo* FindOpcodeInfo(uint8_t value) {
  for (const OpcodeInfo& info : kOpcodes)
    if (info.value == value) return &info;
  return nullptr;
}

// (IsOpcode and ScriptWord do not compare a row's address, which the
// sanitizer build cannot do in a constant expression.)
constexpr bool IsOpcode(uint8_t value) {
  for (const OpcodeInfo& info : kOpcodes)
    if (info.value == value) return true;
  return false;
}

// "" for a value that names no operation.
constexpr std::string_view ScriptWord(uint8_t value) {
  for (const OpcodeInfo& info : kOpcodes)
    if (info.value == value) return info.word;
  return {};
}

// How many ParamPool bytes the instruction's parameters take.
constexpr size_t ParamBytesOf(const OpcodeInfo& info) {
  size_t n = 0;
  for (size_t i = 0; i < info.paramCount; ++i) n += ParamWidth(info.params[i].kind);
  return n;
}

namespace rows {

// A script names a parameter or text by its name, so no two of one row
// share one.
constexpr bool NamesDistinct(const OpcodeInfo& row) {
  std::array<std::string_view, 13> names{};
  size_t count = 0;
  for (size_t p = 0; p < row.paramCount; ++p) names[count++] = row.params[p].name;
  for (size_t t = 0; t < row.textCount; ++t) names[count++] = row.texts[t].name;
  for (size_t a = 0; a < count; ++a)
    for (size_t b = a + 1; b < count; ++b)
      if (names[a] == names[b]) return false;
  return true;
}

// Every row keeps the table in ascending order (so no value twice), its
// texts' required ones first, its names distinct, its word its own, and its
// block roles tied to a block opened by an opener of that block.
constexpr bool TableHolds() {
  for (size_t i = 0; i < kOpcodes.size(); ++i) {
    const OpcodeInfo& row = kOpcodes[i];
    if (i > 0 && kOpcodes[i - 1].value >= row.value) return false;
    for (size_t t = row.requiredTexts; t < row.textCount; ++t)
      if (!row.texts[t].optional) return false;
    if (!NamesDistinct(row)) return false;
    if ((row.block == 0) != (row.role == BlockRole::None)) return false;
    bool opened = row.block == 0;
    for (size_t j = 0; j < kOpcodes.size(); ++j) {
      if (j != i && kOpcodes[j].word == row.word) return false;
      if (kOpcodes[j].value == row.block && kOpcodes[j].role == BlockRole::Opens) opened = true;
    }
    if (!opened) return false;
  }
  return true;
}
static_assert(TableHolds(), "the opcode rows are out of order, or a row contradicts itself");

}  // namespace rows

}  // namespace format
