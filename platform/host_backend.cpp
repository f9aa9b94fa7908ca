// The backend choice, in one place: the terminal when standard input and
// output are one and --headless was not given, the screen in memory
// otherwise, and the headless one for anything that runs before a choice
// (the tests).
#include <unistd.h>

#include <cstdio>

#include "platform/host.h"

namespace platform {
namespace {

std::unique_ptr<Backend> gBackend;

}  // namespace

Backend& CurrentBackend() {
  if (!gBackend) gBackend = MakeHeadlessBackend();
  return *gBackend;
}

std::string ChooseBackend(HostOptions& options) {
  if (!options.headless && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))) options.headless = true;
  if (options.headless) {
    gBackend = MakeHeadlessBackend();
    return {};
  }
  std::string reason;
  gBackend = MakeTerminalBackend(reason);
  if (gBackend) return {};
  return "cannot use this terminal: " + reason + " (--headless runs without one)";
}

void UseHeadlessBackend() { gBackend = MakeHeadlessBackend(); }

void PresentIfChosen() {
  if (gBackend) gBackend->Present();
}

void RestoreBackend() {
  if (gBackend) gBackend->Restore();
}

}  // namespace platform
