// DOSBox's command line and environment (see the header's contract).
// A program start is rare next to the installation's own work, so the
// functions here are marked cold: the compiler makes them small, and the
// release engine stays small enough for an installation disk.
#include "platform/dos/dosbox_command.h"

namespace platform {
namespace {

constexpr std::string_view kDummyDrivers[] = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

// DOSBox reads a "-c" line as its start-up batch file does: a '"' would end
// the quoted path and '%' starts a variable.
bool FitsDosboxLine(std::string_view text) {
  for (char c : text)
    if (c == '"' || c == '%' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

[[gnu::noinline]] std::string Refusal(const DosboxMount& mount, std::string_view what, std::string_view text) {
  std::string reason = "drive ";
  reason += mount.letter;
  reason += ": cannot be mounted in DOSBox: its ";
  reason += what;
  reason += text;
  reason += " holds a '\"', a '%' or a control character";
  return reason;
}

[[gnu::cold]] std::string MountLine(const DosboxMount& mount) {
  std::string line = "mount ";
  line += mount.letter;
  line += " \"" + mount.hostPath + "\"";
  if (!mount.label.empty()) line += " -label \"" + mount.label + "\"";
  return line;
}

bool Replaced(std::string_view variable) {
  for (std::string_view dummy : kDummyDrivers)
    if (variable.substr(0, dummy.find('=') + 1) == dummy.substr(0, dummy.find('=') + 1)) return true;
  return false;
}

}  // namespace

[[gnu::cold]] std::string DosboxArguments(const std::vector<std::string>& command, const std::vector<DosboxMount>& mounts,
                            std::string_view launcherPath, std::vector<std::string>& arguments) {
  arguments = command;
  for (const DosboxMount& mount : mounts) {
    if (!FitsDosboxLine(mount.hostPath)) return Refusal(mount, "directory ", mount.hostPath);
    if (!FitsDosboxLine(mount.label)) return Refusal(mount, "label ", mount.label);
    arguments.push_back("-c");
    arguments.push_back(MountLine(mount));
  }
  for (std::string_view line : {launcherPath, std::string_view("exit")}) {
    arguments.push_back("-c");
    arguments.emplace_back(line);
  }
  return {};
}

[[gnu::cold]] std::vector<std::string> DosboxEnvironment(char* const* environment, bool dummyDrivers) {
  std::vector<std::string> variables;
  for (char* const* variable = environment; variable != nullptr && *variable != nullptr; ++variable)
    if (!dummyDrivers || !Replaced(*variable)) variables.emplace_back(*variable);
  if (dummyDrivers)
    for (std::string_view dummy : kDummyDrivers) variables.emplace_back(dummy);
  return variables;
}

bool WithoutDisplay(bool headless, const char* display, const char* waylandDisplay) {
  const bool hasDisplay = (display != nullptr && *display != '\0') || (waylandDisplay != nullptr && *waylandDisplay != '\0');
  return headless || !hasDisplay;
}

}  // namespace platform
