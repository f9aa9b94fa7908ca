#include "tools/mkinst/syntax.h"
#include "base/ascii.h"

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
    S(engine::op::Desktop, "desktop", {"fill"}),
    S(engine::op::ClearScreen, "clear"),
    S(engine::op::RunDirect, "run", {"command"}),
    S(engine::op::Pause, "pause"),
    S(engine::op::TitleLine, "title", {"text"}),
    S(engine::op::StatusLine, "status", {"text"}),
    S(engine::op::TextAt, "write", {"text"}),
    S(engine::op::KeyWait, "wait_key", {}, -1, {{1, 0}, {2, 0}, {3, 0}}),
    S(engine::op::CreateLog, "open_log", {"file"}),
    S(engine::op::RequiredSpace, "need_space"),
    S(engine::op::CheckSpace, "check_space", {"path"}),
    S(engine::op::EditBlock, "edit_startup"),
    S(engine::op::EditAddFirst, "add_first", {"line"}),
    S(engine::op::EditDisable, "disable", {"pattern"}),
    S(engine::op::EditBackup, "backup", {"file"}),
    S(engine::op::EditAddLast, "add_last", {"line"}),
    S(engine::op::EditPrefix, "prefix", {"text"}),
    S(engine::op::EditFile, "file", {"file"}),
    S(engine::op::EditPath, "add_path", {"dir"}),
    S(engine::op::EditEnd, "end_edit"),
    S(engine::op::Call, "call"),
    S(engine::op::Return, "return"),
    S(engine::op::BranchOnKey, "if_key"),
    S(engine::op::BackToDesktop, "back_to_desktop"),
    S(engine::op::ChangeDir, "chdir", {"path"}),
    S(engine::op::DosVersion, "need_dos"),
    S(engine::op::ColdRestart, "cold_restart"),
    S(engine::op::WarmRestart, "warm_restart"),
    S(engine::op::ShowFile, "view", {"file"}),
    S(engine::op::Beep, "beep"),
    S(engine::op::BootDrive, "boot_drive"),
    S(engine::op::WriteFile, "write_file", {"file"}),
    S(engine::op::OpenWindow, "window", {"title", "footer"}, 0, {{6, 0}, {7, 0}}),
    S(engine::op::CloseWindow, "close_window"),
    S(engine::op::LineInput, "input", {"initial"}),
    S(engine::op::BatchBlock, "batch"),
    S(engine::op::BatchLabel, "volume", {"label"}),
    S(engine::op::BatchDir, "directory", {"dir"}),
    S(engine::op::BatchStatus, "status_field"),
    S(engine::op::BatchCopy, "copy", {"source"}),
    S(engine::op::BatchExtract, "extract", {"archive"}),
    S(engine::op::BatchEnd, "end_batch"),
    S(engine::op::Menu, "menu", {}, -1, {{10, 255}}),
    S(engine::op::MenuItem, "item", {"label", "value"}, -1, {{0, -1}}),
    S(engine::op::MenuEnd, "end_menu"),
    S(engine::op::SetUserVar1, "set_var1", {"value"}),
    S(engine::op::SetUserVar2, "set_var2", {"value"}),
    S(engine::op::SetUserVar3, "set_var3", {"value"}),
    S(engine::op::RunShell, "shell", {"command"}),
    S(engine::op::ViewerText, "viewer_colours"),
    S(engine::op::ViewerPrompt, "prompt_colours"),
    S(engine::op::End, "end"),
}};

constexpr bool SyntaxMatchesOpcodes() {
  for (size_t i = 0; i < kSyntax.size(); ++i)
    if (kSyntax[i].opcode != engine::OpcodeTable[i]) return false;
  return true;
}
static_assert(SyntaxMatchesOpcodes(), "syntax table out of step with engine::OpcodeTable");

}  // namespace

const Syntax* FindSyntax(std::string_view mnemonic) {
  for (const Syntax& syntax : kSyntax)
    if (base::SameLetters(mnemonic, syntax.mnemonic)) return &syntax;
  return nullptr;
}


const Syntax& SyntaxOf(uint8_t opcode) {
  for (const Syntax& syntax : kSyntax)
    if (syntax.opcode == opcode) return syntax;
  return kSyntax.back();
}

}  // namespace mkinst
