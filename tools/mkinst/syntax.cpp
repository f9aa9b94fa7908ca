#include "tools/mkinst/syntax.h"
#include "base/ascii.h"

#include <initializer_list>

namespace mkinst {
namespace {

// The word itself is the engine's (engine::ScriptWord), so that the trace
// and the dump name an instruction alike.
constexpr Syntax S(uint8_t opcode, std::initializer_list<std::string_view> texts = {},
                   int requiredTexts = -1, std::initializer_list<std::pair<int, int32_t>> defaults = {}) {
  Syntax syntax{opcode, engine::ScriptWord(opcode)};
  size_t i = 0;
  for (std::string_view t : texts) syntax.textNames[i++] = t;
  syntax.requiredTexts = static_cast<uint8_t>(requiredTexts < 0 ? static_cast<int>(i) : requiredTexts);
  for (const auto& [position, value] : defaults) syntax.defaults[static_cast<size_t>(position)] = value;
  return syntax;
}

constexpr std::array<Syntax, 52> kSyntax = {{
    S(engine::op::Desktop, {"fill"}),
    S(engine::op::ClearScreen),
    S(engine::op::RunDirect, {"command"}),
    S(engine::op::Pause),
    S(engine::op::TitleLine, {"text"}),
    S(engine::op::StatusLine, {"text"}),
    S(engine::op::TextAt, {"text"}),
    S(engine::op::KeyWait, {}, -1, {{1, 0}, {2, 0}, {3, 0}}),
    S(engine::op::CreateLog, {"file"}),
    S(engine::op::RequiredSpace),
    S(engine::op::CheckSpace, {"path"}),
    S(engine::op::EditBlock),
    S(engine::op::EditAddFirst, {"line"}),
    S(engine::op::EditDisable, {"pattern"}),
    S(engine::op::EditBackup, {"file"}),
    S(engine::op::EditAddLast, {"line"}),
    S(engine::op::EditPrefix, {"text"}),
    S(engine::op::EditFile, {"file"}),
    S(engine::op::EditPath, {"dir"}),
    S(engine::op::EditEnd),
    S(engine::op::Call),
    S(engine::op::Return),
    S(engine::op::BranchOnKey),
    S(engine::op::BackToDesktop),
    S(engine::op::ChangeDir, {"path"}),
    S(engine::op::DosVersion),
    S(engine::op::ColdRestart),
    S(engine::op::WarmRestart),
    S(engine::op::ShowFile, {"file"}),
    S(engine::op::Beep),
    S(engine::op::BootDrive),
    S(engine::op::WriteFile, {"file"}),
    S(engine::op::OpenWindow, {"title", "footer"}, 0, {{6, 0}, {7, 0}}),
    S(engine::op::CloseWindow),
    S(engine::op::LineInput, {"initial"}),
    S(engine::op::BatchBlock),
    S(engine::op::BatchLabel, {"label"}),
    S(engine::op::BatchDir, {"dir"}),
    S(engine::op::BatchStatus),
    S(engine::op::BatchCopy, {"source"}),
    S(engine::op::BatchExtract, {"archive"}),
    S(engine::op::BatchEnd),
    S(engine::op::Menu, {}, -1, {{10, 255}}),
    S(engine::op::MenuItem, {"label", "value"}, -1, {{0, -1}}),
    S(engine::op::MenuEnd),
    S(engine::op::SetUserVar1, {"value"}),
    S(engine::op::SetUserVar2, {"value"}),
    S(engine::op::SetUserVar3, {"value"}),
    S(engine::op::RunShell, {"command"}),
    S(engine::op::ViewerText),
    S(engine::op::ViewerPrompt),
    S(engine::op::End),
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
