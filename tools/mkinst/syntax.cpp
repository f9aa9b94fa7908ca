#include "tools/mkinst/syntax.h"

#include <initializer_list>

namespace mkinst {
namespace {

constexpr Syntax S(uint8_t opcode, std::string_view mnemonic, std::initializer_list<std::string_view> texts = {},
                   int requiredTexts = -1, std::initializer_list<std::pair<int, int32_t>> defaults = {}) {
  Syntax syntax{opcode, mnemonic};
  size_t i = 0;
  for (std::string_view t : texts) syntax.textNames[i++] = t;
  syntax.requiredTexts = static_cast<uint8_t>(requiredTexts < 0 ? static_cast<int>(i) : requiredTexts);
  for (const auto& [position, value] : defaults) syntax.defaults[static_cast<size_t>(position)] = value;
  return syntax;
}

constexpr std::array<Syntax, 52> kSyntax = {{
    S(op::Desktop, "desktop", {"fill"}),
    S(op::ClearScreen, "clear"),
    S(op::RunDirect, "run", {"command"}),
    S(op::Pause, "pause"),
    S(op::TitleLine, "title", {"text"}),
    S(op::StatusLine, "status", {"text"}),
    S(op::TextAt, "write", {"text"}),
    S(op::KeyWait, "wait_key", {}, -1, {{1, 0}, {2, 0}, {3, 0}}),
    S(op::CreateLog, "open_log", {"file"}),
    S(op::RequiredSpace, "need_space"),
    S(op::CheckSpace, "check_space", {"path"}),
    S(op::EditBlock, "edit_startup"),
    S(op::EditAddFirst, "add_first", {"line"}),
    S(op::EditDisable, "disable", {"pattern"}),
    S(op::EditBackup, "backup", {"file"}),
    S(op::EditAddLast, "add_last", {"line"}),
    S(op::EditPrefix, "prefix", {"text"}),
    S(op::EditFile, "file", {"file"}),
    S(op::EditPath, "add_path", {"dir"}),
    S(op::EditEnd, "end_edit"),
    S(op::Call, "call"),
    S(op::Return, "return"),
    S(op::BranchOnKey, "if_key"),
    S(op::BackToDesktop, "back_to_desktop"),
    S(op::ChangeDir, "chdir", {"path"}),
    S(op::DosVersion, "need_dos"),
    S(op::ColdRestart, "cold_restart"),
    S(op::WarmRestart, "warm_restart"),
    S(op::ShowFile, "view", {"file"}),
    S(op::Beep, "beep"),
    S(op::BootDrive, "boot_drive"),
    S(op::WriteFile, "write_file", {"file"}),
    S(op::OpenWindow, "window", {"title", "footer"}, 0, {{6, 0}, {7, 0}}),
    S(op::CloseWindow, "close_window"),
    S(op::LineInput, "input", {"initial"}),
    S(op::BatchBlock, "batch"),
    S(op::BatchLabel, "volume", {"label"}),
    S(op::BatchDir, "directory", {"dir"}),
    S(op::BatchStatus, "status_field"),
    S(op::BatchCopy, "copy", {"source"}),
    S(op::BatchExtract, "extract", {"archive"}),
    S(op::BatchEnd, "end_batch"),
    S(op::Menu, "menu", {}, -1, {{10, 255}}),
    S(op::MenuItem, "item", {"label", "value"}, -1, {{0, -1}}),
    S(op::MenuEnd, "end_menu"),
    S(op::SetUserVar1, "set_var1", {"value"}),
    S(op::SetUserVar2, "set_var2", {"value"}),
    S(op::SetUserVar3, "set_var3", {"value"}),
    S(op::RunShell, "shell", {"command"}),
    S(op::ViewerText, "viewer_colours"),
    S(op::ViewerPrompt, "prompt_colours"),
    S(op::End, "end"),
}};

constexpr bool SyntaxMatchesOpcodes() {
  for (size_t i = 0; i < kSyntax.size(); ++i)
    if (kSyntax[i].opcode != OpcodeTable[i]) return false;
  return true;
}
static_assert(SyntaxMatchesOpcodes(), "syntax table out of step with OpcodeTable");

}  // namespace

const Syntax* FindSyntax(std::string_view mnemonic) {
  for (const Syntax& syntax : kSyntax)
    if (SameWord(mnemonic, syntax.mnemonic)) return &syntax;
  return nullptr;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

const Syntax& SyntaxOf(uint8_t opcode) {
  for (const Syntax& syntax : kSyntax)
    if (syntax.opcode == opcode) return syntax;
  return kSyntax.back();
}

}  // namespace mkinst
