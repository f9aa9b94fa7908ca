#include "engine/variables.h"

#include <array>
#include <string>

#include "format/variable_names.h"
#include "platform/platform.h"

namespace engine {

namespace {

ScriptVariables gVars;

enum class VarId { Choice, Input, Boot, CurrentPath, CurrentDrive, CurrentDir, User1, User2, User3 };

// format::kVariableNames[i] is the variable VarId(i).
static_assert(format::kVariableNames.size() == static_cast<size_t>(VarId::User3) + 1);

constexpr size_t kLineCapacity = 80;
constexpr size_t kPathCapacity = 60;

// "C:\GAMES", or the drive's root when DOS cannot say.
std::string CurrentPath() {
  std::string path;
  if (platform::DosGetCurrentDirectory(0, path) != platform::kOk || path.size() < 3) {
    path = std::string(1, static_cast<char>('A' + platform::DosCurrentDrive())) + ":\\";
  }
  if (path.size() > kPathCapacity) path.resize(kPathCapacity);
  return path;
}

// Read afresh at each replacement, as the current directory may change.
std::string ValueOf(VarId id) {
  switch (id) {
    case VarId::Choice: return gVars.ChoiceResult.str();
    case VarId::Input: return gVars.InputResult.str();
    case VarId::Boot: return gVars.BootDrive.str();
    case VarId::CurrentPath: return CurrentPath();
    case VarId::CurrentDrive: return CurrentPath().substr(0, 2);
    case VarId::CurrentDir: {
      std::string path = CurrentPath();
      return path.size() > 3 ? path.substr(3) : std::string();
    }
    case VarId::User1: return gVars.UserVar1.str();
    case VarId::User2: return gVars.UserVar2.str();
    case VarId::User3: return gVars.UserVar3.str();
  }
  return {};
}

}  // namespace

ScriptVariables& Vars() { return gVars; }
void ResetVariables() { gVars = ScriptVariables{}; }

base::Text80 SubstituteVariables(std::string_view input) {
  std::string line(input.substr(0, kLineCapacity));
  for (size_t index = 0; index < format::kVariableNames.size(); ++index) {
    const std::string_view name = format::kVariableNames[index];
    const VarId id = static_cast<VarId>(index);
    size_t from = 0;
    // Each replacement either consumes an occurrence of the name or moves
    // the search behind the inserted value; the bound only guards against
    // contrived lines whose replacements keep rebuilding the name.
    for (int guard = 0; guard < 1000; ++guard) {
      size_t at = line.find(name, from);
      if (at == std::string::npos) break;
      std::string value = ValueOf(id);
      line.replace(at, name.size(), value);
      if (line.size() > kLineCapacity) line.resize(kLineCapacity);
      // A value holding its own variable's name would be found again for
      // ever: go on behind the value instead of from the start.
      from = value.find(name) != std::string::npos ? at + value.size() : 0;
      if (from >= line.size()) break;
    }
  }
  if (line.find(':') != std::string::npos) {
    for (size_t at = line.find("\\\\"); at != std::string::npos; at = line.find("\\\\", at))
      line.erase(at, 1);
  }
  return base::Text80(line);
}

void LookUpBootDrive() {
  std::string comspec = platform::DosGetEnv("COMSPEC");
  if (comspec.size() > 255) comspec.resize(255);
  gVars.BootDrive = "C:\\";
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char root[] = {letter, ':', '\\', '\0'};
    if (comspec.find(root) != std::string::npos) gVars.BootDrive = root;
  }
}

}  // namespace engine
